#include "game/obstacles/obstacle_types.h"

#include "game/obstacles/barrier.h"
#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/hide_after_player.h"

namespace game {

void RegisterObstacleTypes(platform::Registry& registry) {
  registry.Register<HideAfterPlayer>("HideAfterPlayer");
  registry.Register<Barrier>("Barrier");
  registry.Register<BarrierActivator>("BarrierActivator");
}

}  // namespace game
