#include "game/ui/screen_texts.h"

#include <fmt/format.h>

namespace game {

std::string MoneyText(int amount) { return fmt::format("{}<sprite index=0>", amount); }

std::string LevelTitleText(int levelCount) { return fmt::format("Level {}", levelCount); }

}  // namespace game
