#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The tuning data, the start-up, the game state with its panels and the level list.
void RegisterCoreTypes(platform::Registry& registry);

}  // namespace game
