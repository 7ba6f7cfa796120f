#pragma once

// One way for every table test to name its cases by their `name` field: in the test's own name,
// so that one case can be re-run with --gtest_filter, and where gtest prints the parameter
// (`# GetParam() = ...` in the test list), so that the list shows the case and not its bytes.
//
//   namespace {
//   using named_cases::PrintTo;
//   struct SizeCase { const char* name; int size; };
//   ...
//   INSTANTIATE_TEST_SUITE_P(Sizes, Fits, testing::Values(SizeCase{"Small", 1}),
//                            named_cases::CaseName{});
//   }
//
// The using-declaration puts the printer into the case struct's namespace, where gtest's lookup of
// `PrintTo` finds it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace named_cases {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  std::string_view(c.name);
};

// A name gtest accepts: letters, digits and underscores, not empty.
inline bool IsValidCaseName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_') return false;
  }
  return true;
}

// A bad name is a fault of the table, found while the tests are registered: stop there and say
// which name it was, before any test runs under a name nobody can type.
inline std::string CheckedCaseName(std::string_view name) {
  if (!IsValidCaseName(name)) {
    std::fprintf(stderr,
                 "test case name \"%.*s\" is not a test name: use letters, digits and "
                 "underscores, e.g. LowerHalfCutsInProportion\n",
                 static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return std::string(name);
}

// The name generator for INSTANTIATE_TEST_SUITE_P. A combined table (testing::Combine) is named
// by its parts' names joined with underscores.
struct CaseName {
  template <NamedCase Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CheckedCaseName(info.param.name);
  }

  template <NamedCase... Cases>
  std::string operator()(const testing::TestParamInfo<std::tuple<Cases...>>& info) const {
    std::string joined;
    std::apply(
        [&joined](const Cases&... parts) {
          ((joined += (joined.empty() ? "" : "_") + CheckedCaseName(parts.name)), ...);
        },
        info.param);
    return joined;
  }
};

// Prints a case as its name. Constrained, so that it wins over gtest's catch-all printer.
template <typename Case>
requires NamedCase<Case>
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace named_cases
