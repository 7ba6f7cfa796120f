#pragma once

// What a test looked up, or the failure of that test alone:
//
//   Found(root.FindChild("Title"), "object Title").GetComponent<Label>()
//
// A look-up that returns a reference cannot be ASSERTed for, and reading through a null one would
// take the whole test program down; gtest reports the throw as this test's failure,
// "C++ exception with description "no object Title" thrown in the test body".

#include <stdexcept>
#include <string>
#include <string_view>

template <class T>
T& Found(T* found, std::string_view what) {
  if (!found) throw std::runtime_error("no " + std::string(what));
  return *found;
}
