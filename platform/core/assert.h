#pragma once

// SLIMELINE_ASSERT(condition, "message") checks a contract that a header states (no tree change
// inside a dispatch, no dereference of an empty Ref...). When it fails it logs file:line, the
// condition and the message, then aborts. On in debug and sanitized builds (SLIMELINE_ASSERTS,
// set by CMake); a release build compiles the check away, condition and all.

#ifndef SLIMELINE_ASSERTS
#define SLIMELINE_ASSERTS 0
#endif

namespace platform {

[[noreturn]] void AssertFailed(const char* file, int line, const char* condition,
                               const char* message);

}  // namespace platform

#if SLIMELINE_ASSERTS
#define SLIMELINE_ASSERT(condition, message)                               \
  do {                                                                     \
    if (!(condition)) [[unlikely]] {                                       \
      ::platform::AssertFailed(__FILE__, __LINE__, #condition, (message)); \
    }                                                                      \
  } while (false)
#else
// Still parsed, so that a release build does not rot the checks; never evaluated.
#define SLIMELINE_ASSERT(condition, message) \
  do {                                       \
    (void)sizeof(!(condition));              \
    (void)sizeof(message);                   \
  } while (false)
#endif
