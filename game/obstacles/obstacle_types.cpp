/*
 * Tells the registry which obstacle, pickup and collision tracker components exist, under which
 * names, and which of their private fields it may fill in, some with a range or a Required flag.
 * RegisterObstacleTypes is the whole set and ends by calling RegisterMovingBarrierTypes, so
 * calling both would register the moving barriers twice. The names are plain strings: renaming a
 * C++ member leaves them as they are. Fields that hold running state, such as a spin's current
 * speed, are left out.
 */
#include "game/obstacles/obstacle_types.h"

#include "game/obstacles/barrier.h"
#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/barrier_rotation.h"
#include "game/obstacles/barrier_side_transition.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/health_point.h"
#include "game/obstacles/hide_after_player.h"
#include "game/obstacles/idle_motions.h"
#include "game/obstacles/rotation_barrier.h"
#include "game/obstacles/swinging_barrier.h"
#include "platform/data/registry.h"

namespace game {

namespace {

// A half-swing or a slide: long enough to be seen, short enough to come round in a level.
constexpr platform::Range MOTION_SECONDS{0.05, 60.0};
// Zero is allowed here but not in MOTION_SECONDS: a swing waits for its duration plus its pause
// before the next half, so the 0.05 floor is what keeps that wait above zero.
constexpr platform::Range PAUSE_SECONDS{0.0, 60.0};

}  // namespace

// Pointers to private members compile here only through a friend declaration in the class, so a
// new motion with private fields has to name this function as a friend.
void RegisterMovingBarrierTypes(platform::Registry& registry) {
  registry.RegisterEnum<BarrierAxis>(
      {{"y", BarrierAxis::y}, {"x", BarrierAxis::x}, {"z", BarrierAxis::z}});
  registry.RegisterEnum<RotationBarrier::RotationDirection>(
      {{"Normal", RotationBarrier::RotationDirection::Normal},
       {"Inverse", RotationBarrier::RotationDirection::Inverse}});
  // The speed is in degrees per physics step and has no negative half, since _direction supplies
  // the sign; at the top of 45 a full turn takes 8 steps.
  registry.Register<RotationBarrier>("RotationBarrier")
      .Field("_speed", &RotationBarrier::_speed, platform::Range{0.0, 45.0})
      .Field("_direction", &RotationBarrier::_direction)
      .Field("_axis", &RotationBarrier::_axis)
      .Field("_activator", &RotationBarrier::_activator);
  // The angle may pass 180 degrees either way, but the swing takes the shortest way: 270 ends in
  // the pose of -90.
  registry.Register<SwingingBarrier>("SwingingBarrier")
      .Field("_axis", &SwingingBarrier::_axis)
      .Field("_activator", &SwingingBarrier::_activator)
      .Field("_angle", &SwingingBarrier::_angle, platform::Range{-360.0, 360.0})
      .Field("_durationTo", &SwingingBarrier::_durationTo, MOTION_SECONDS)
      .Field("_durationFrom", &SwingingBarrier::_durationFrom, MOTION_SECONDS)
      .Field("_pauseStart", &SwingingBarrier::_pauseStart, PAUSE_SECONDS)
      .Field("_pauseEnd", &SwingingBarrier::_pauseEnd, PAUSE_SECONDS)
      .Field("_easeTo", &SwingingBarrier::_easeTo)
      .Field("_easeFrom", &SwingingBarrier::_easeFrom);
  registry.Register<BarrierSideTransition>("BarrierSideTransition")
      .Field("_startOnLeftSide", &BarrierSideTransition::_startOnLeftSide)
      .Field("_transitDuration", &BarrierSideTransition::_transitDuration, MOTION_SECONDS)
      .Field("_pauseDuration", &BarrierSideTransition::_pauseDuration, PAUSE_SECONDS)
      .Field("_leftPoint", &BarrierSideTransition::_leftPoint, platform::FieldFlags::Required)
      .Field("_rightPoint", &BarrierSideTransition::_rightPoint, platform::FieldFlags::Required)
      .Field("_transitionObject", &BarrierSideTransition::_transitionObject,
             platform::FieldFlags::Required)
      .Field("_activator", &BarrierSideTransition::_activator);
  registry.Register<BarrierRotation>("BarrierRotation")
      .Field("_speed", &BarrierRotation::_speed, platform::Range{-20.0, 20.0})
      .Field("_radius", &BarrierRotation::_radius, platform::NON_NEGATIVE)
      .Field("_barriers", &BarrierRotation::_barriers);
}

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
      .Field("_pointText", &HealthPoint::_pointText)
      .Field("_partsOnPickup", &HealthPoint::_partsOnPickup);
  // Registered without fields: its seed and start height are private state that is not offered
  // here, and the bob's height is a constant of the class.
  registry.Register<PileHoverAnimation>("PileHoverAnimation");
  registry.Register<HoverAnimation>("HoverAnimation")
      .Field("_targetMove", &HoverAnimation::_targetMove, platform::Range{-100, 100})
      .Field("_duration", &HoverAnimation::_duration, platform::Range{0, 3600});
  registry.Register<PulseAnimation>("PulseAnimation")
      .Field("_targetScale", &PulseAnimation::_targetScale, platform::Range{0, 100})
      .Field("_duration", &PulseAnimation::_duration, platform::Range{0, 3600});
  RegisterMovingBarrierTypes(registry);
}

}  // namespace game
