#pragma once

#include <string>

namespace game {

// The texts the screens share, so that every screen prints an amount and a level alike.

// An amount with the coin sprite after it: "103<sprite index=0>".
std::string MoneyText(int amount);
// The panels' level title, "Level 3" (a 1-based level number).
std::string LevelTitleText(int levelCount);

}  // namespace game
