#pragma once

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The pickups, obstacles and the runner's collision trackers.
void RegisterObstacleTypes(platform::Registry& registry);
// The motions that move barriers: spin, swing, slide and ring (part of the above).
void RegisterMovingBarrierTypes(platform::Registry& registry);

}  // namespace game
