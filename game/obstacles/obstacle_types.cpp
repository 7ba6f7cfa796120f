#include "game/obstacles/obstacle_types.h"

#include "game/obstacles/barrier.h"
#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/health_point.h"
#include "game/obstacles/hide_after_player.h"
#include "game/obstacles/idle_motions.h"
#include "platform/data/registry.h"

namespace game {

void RegisterObstacleTypes(platform::Registry& registry) {
  registry.Register<HideAfterPlayer>("HideAfterPlayer");
  registry.Register<Barrier>("Barrier").Field("_damageSounds", &Barrier::_damageSounds);
  registry.Register<BarrierActivator>("BarrierActivator");
  registry.Register<HeadCollisionTracker>("HeadCollisionTracker")
      .Field("_headModelPrefab", &HeadCollisionTracker::_headModelPrefab,
             platform::FieldFlags::Required);
  registry.Register<BodyCollisionTracker>("BodyCollisionTracker");
  registry.Register<HealthPoint>("HealthPoint")
      .Field("_model", &HealthPoint::_model, platform::FieldFlags::Required)
      .Field("_pointText", &HealthPoint::_pointText);
  registry.Register<PileHoverAnimation>("PileHoverAnimation");
  registry.Register<HoverAnimation>("HoverAnimation")
      .Field("_targetMove", &HoverAnimation::_targetMove, platform::Range{-100, 100})
      .Field("_duration", &HoverAnimation::_duration, platform::Range{0, 3600});
  registry.Register<PulseAnimation>("PulseAnimation")
      .Field("_targetScale", &PulseAnimation::_targetScale, platform::Range{0, 100})
      .Field("_duration", &PulseAnimation::_duration, platform::Range{0, 3600});
}

}  // namespace game
