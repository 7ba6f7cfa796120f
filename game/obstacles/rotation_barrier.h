#pragma once

#include "game/obstacles/barrier.h"
#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/barrier_motion_axis.h"
#include "game/obstacles/obstacle_types.h"
#include "platform/core/component.h"
#include "platform/core/life.h"

namespace game {

// Spins its object about one of its own local axes by a fixed angle per physics step, so the
// rate follows the step rate, not the clock. Starts when its activator fires (at once without
// one) and winds down to a stop over a second after its barrier (on this object or an ancestor)
// first hits the body; it never winds down twice.
class RotationBarrier final : public platform::Component {
 public:
  enum class RotationDirection { Normal = 0, Inverse = 1 };
  using RotationAxis = BarrierAxis;

  static constexpr float WIND_DOWN_SECONDS = 1.0f;

  void Launch() { _curentSpeed = _speed; }
  void StopRotation();

  // Degrees per physics step being applied now.
  float CurrentSpeed() const { return _curentSpeed; }
  bool IsStopped() const { return _stoped; }
  RotationAxis Axis() const { return _axis; }

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  friend void RegisterMovingBarrierTypes(platform::Registry& registry);

  float _speed = 0.0f;  // degrees per physics step
  RotationDirection _direction = RotationDirection::Normal;
  RotationAxis _axis = RotationAxis::y;
  platform::Ref<BarrierActivator> _activator;
  bool _stoped = false;
  float _curentSpeed = 0.0f;
  platform::Ref<Barrier> _barrier;
};

}  // namespace game
