#pragma once

// Coroutine support in one place. The browser's libc++ keeps it in <experimental/coroutine>; the
// few names the game uses are brought into std there, so every file uses the standard names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// Clang finds the experimental promise machinery and warns, at every coroutine of the file, that
// it will go; there is no other header to use with this libc++.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
