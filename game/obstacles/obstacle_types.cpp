#include "game/obstacles/obstacle_types.h"

namespace game {

void RegisterObstacleTypes(platform::Registry& /*registry*/) {}

}  // namespace game
