#pragma once

#include <string>
#include <string_view>

namespace game {

// The texts the screens share, so that every screen prints an amount and a level alike.

// An amount with the coin sprite after it: "103<sprite index=0>".
std::string MoneyText(int amount);
// Room for the longest money text, that of the lowest int.
struct MoneyTextBuffer {
  char chars[32];
};
// The same text written into the caller's buffer (valid while it lives), so that a label that
// changes every few frames does not touch the heap.
std::string_view MoneyText(int amount, MoneyTextBuffer& buffer);
// The panels' level title, "Level 3" (a 1-based level number).
std::string LevelTitleText(int levelCount);

}  // namespace game
