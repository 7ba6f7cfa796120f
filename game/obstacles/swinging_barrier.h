#pragma once

#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/barrier_motion_axis.h"
#include "game/obstacles/obstacle_types.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/tween/ease.h"

namespace game {

// Swings its object like a pendulum for ever: out to `_angle` degrees about one local axis
// (added to the rest pose's Euler angle), a pause there, back to rest, a pause there. Each half
// has its own duration and ease and takes the shortest way, so an angle beyond 180 degrees ends
// in the same pose reached the short way round. Starts when its activator fires (at once without
// one); the first half is always the swing out.
class SwingingBarrier final : public platform::Component {
 public:
  using RotationAxis = BarrierAxis;

  void Launch();

  // The swing's reach: about which local axis, how far out (degrees from the rest pose).
  RotationAxis Axis() const { return _axis; }
  float Angle() const { return _angle; }

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterMovingBarrierTypes(platform::Registry& registry);
  // One half of the swing, out or back; the next one follows its duration and pause, through a
  // delayed call.
  void SwingHalf();

  RotationAxis _axis = RotationAxis::y;
  platform::Ref<BarrierActivator> _activator;
  float _angle = 0.0f;
  float _durationTo = 1.0f;
  float _durationFrom = 1.0f;
  float _pauseStart = 0.0f;
  float _pauseEnd = 0.0f;
  platform::EaseType _easeTo = platform::DEFAULT_EASE;
  platform::EaseType _easeFrom = platform::DEFAULT_EASE;
  bool _moveTo = true;
  platform::Vec3 _startRotation{0.0f};
};

}  // namespace game
