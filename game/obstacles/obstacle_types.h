#pragma once

#include "platform/data/registry.h"

namespace game {

// The pickups, obstacles and the runner's collision trackers.
void RegisterObstacleTypes(platform::Registry& registry);

}  // namespace game
