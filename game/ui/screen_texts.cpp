/*
 * Formats the label texts; both money versions use one format string, so they print alike.
 */
#include "game/ui/screen_texts.h"

#include <fmt/format.h>

namespace game {

namespace {
constexpr std::string_view MONEY_FORMAT = "{}<sprite index=0>";
}  // namespace

std::string MoneyText(int amount) { return fmt::format(MONEY_FORMAT, amount); }

std::string_view MoneyText(int amount, MoneyTextBuffer& buffer) {
  // The longest text takes 11 + 16 = 27 of the 32 chars. No null is added, so the view's length
  // comes from written.out.
  const auto written = fmt::format_to_n(buffer.chars, sizeof buffer.chars, MONEY_FORMAT, amount);
  return {buffer.chars, static_cast<std::size_t>(written.out - buffer.chars)};
}

std::string LevelTitleText(int levelCount) { return fmt::format("Level {}", levelCount); }

}  // namespace game
