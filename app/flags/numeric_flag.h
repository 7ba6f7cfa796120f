#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Strict readers of numeric flag values, for CLI11's ->check(): each returns an empty string when
// the whole text is a number in range, else the one-line reason ("expected ..., got \"...\""),
// which CLI11 prints after the flag's name. The bounds are printed as written, never as the
// type's 300-digit limits.

// A whole number in [lowest, highest]: decimal digits only, no sign, fraction or exponent.
std::string CheckWholeNumber(std::string_view text, std::uint64_t lowest, std::uint64_t highest);

// A finite number of seconds above 0 and at most `highest`: a NaN, an infinity or a value that
// would overflow a frame count never gets through.
std::string CheckSeconds(std::string_view text, double highest);

// A finite number from 0 to 1, both included.
std::string CheckFraction(std::string_view text);

struct PixelSize {
  int width = 0;
  int height = 0;
};
// "WIDTHxHEIGHT", each a whole number in [1, highest]; nothing for any other text.
std::optional<PixelSize> ReadSize(std::string_view text, int highest);
std::string CheckSize(std::string_view text, int highest);

}  // namespace app
