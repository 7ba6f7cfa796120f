#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The pickups, obstacles and the runner's collision trackers.
void RegisterObstacleTypes(platform::Registry& registry);

}  // namespace game
