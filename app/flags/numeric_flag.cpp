#include "app/flags/numeric_flag.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace app {
namespace {

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

enum class Whole { NotWhole, OutOfRange, Read };

// A negative whole number or one past 2^64 - 1 is still a whole number, just out of range: the
// message then gives the range, not "not a number".
Whole ReadWhole(std::string_view text, std::uint64_t& value) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (!AllDigits(digits)) return Whole::NotWhole;
  if (negative)
    return digits.find_first_not_of('0') == std::string_view::npos ? Whole::Read
                                                                   : Whole::OutOfRange;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) return Whole::OutOfRange;
  return error == std::errc() && end == digits.data() + digits.size() ? Whole::Read
                                                                      : Whole::NotWhole;
}

// fmt rather than string `+`: GCC 12 warns falsely (-Wrestrict) on such chains at -O2.
std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

}  // namespace

std::string CheckWholeNumber(std::string_view text, std::uint64_t lowest, std::uint64_t highest) {
  std::uint64_t value = 0;
  switch (ReadWhole(text, value)) {
    case Whole::NotWhole:
      return fmt::format("expected a whole number, got {}", Quoted(text));
    case Whole::Read:
      if (value >= lowest && value <= highest) return {};
      [[fallthrough]];
    case Whole::OutOfRange:
      return fmt::format("expected a whole number from {} to {}, got {}", lowest, highest,
                         Quoted(text));
  }
  return {};
}

std::string CheckSeconds(std::string_view text, double highest) {
  // strtod needs a terminated string; the flag's text is short.
  const std::string terminated(text);
  char* end = nullptr;
  const double seconds = terminated.empty() ? 0.0 : std::strtod(terminated.c_str(), &end);
  const bool whole = !terminated.empty() && end == terminated.c_str() + terminated.size();
  // Written so that a NaN fails it.
  if (whole && std::isfinite(seconds) && seconds > 0.0 && seconds <= highest) return {};
  return fmt::format("expected seconds, a number above 0 and at most {}, got {}", highest,
                     Quoted(text));
}

std::string CheckFraction(std::string_view text) {
  const std::string terminated(text);
  char* end = nullptr;
  const double value = terminated.empty() ? 0.0 : std::strtod(terminated.c_str(), &end);
  const bool whole = !terminated.empty() && end == terminated.c_str() + terminated.size();
  // Written so that a NaN fails it.
  if (whole && value >= 0.0 && value <= 1.0) return {};
  return fmt::format("expected a number from 0 to 1, got {}", Quoted(text));
}

std::optional<PixelSize> ReadSize(std::string_view text, int highest) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
  std::uint64_t read[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // Digits only: a sign or a space is no part of a size.
    if (!AllDigits(parts[i]) || ReadWhole(parts[i], read[i]) != Whole::Read) return std::nullopt;
    if (read[i] < 1 || read[i] > static_cast<std::uint64_t>(highest)) return std::nullopt;
  }
  return PixelSize{static_cast<int>(read[0]), static_cast<int>(read[1])};
}

std::string CheckSize(std::string_view text, int highest) {
  if (ReadSize(text, highest)) return {};
  return fmt::format(
      "expected WIDTHxHEIGHT, each a whole number from 1 to {}, e.g. 540x960, got {}", highest,
      Quoted(text));
}

}  // namespace app
