#include "game/obstacles/obstacle_types.h"

#include "game/obstacles/barrier.h"
#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/health_point.h"
#include "game/obstacles/hide_after_player.h"

namespace game {

void RegisterObstacleTypes(platform::Registry& registry) {
  registry.Register<HideAfterPlayer>("HideAfterPlayer");
  registry.Register<Barrier>("Barrier");
  registry.Register<BarrierActivator>("BarrierActivator");
  registry.Register<HeadCollisionTracker>("HeadCollisionTracker");
  registry.Register<BodyCollisionTracker>("BodyCollisionTracker");
  registry.Register<HealthPoint>("HealthPoint");
}

}  // namespace game
