/*
 * Turns the barrier a little each physics step, with _curentSpeed as the shared state: Launch sets
 * it, StopRotation tweens it to zero, and OnPhysicsStep applies whatever it holds.
 */
#include "game/obstacles/rotation_barrier.h"

#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void RotationBarrier::OnFirstFrame() {
  _barrier = GetComponentInParent<Barrier>();
  if (Barrier* barrier = _barrier.Get()) {
    barrier->onCollision.Subscribe(*this, [this] { StopRotation(); });
  }
  if (BarrierActivator* activator = _activator.Get()) {
    activator->onTriggered.Subscribe(*this, [this] { Launch(); });
  } else {
    _curentSpeed = _speed;
  }
}

void RotationBarrier::OnPhysicsStep() {
  const float sign = _direction == RotationDirection::Inverse ? -1.0f : 1.0f;
  const platform::Vec3 turn = AxisVector(_axis) * (sign * _curentSpeed);
  platform::Transform& transform = GetTransform();
  // Multiplying on the right makes the turn happen about the object's own axis, not its parent's.
  transform.SetLocalRotation(transform.LocalRotation() * platform::Euler(turn));
}

void RotationBarrier::StopRotation() {
  if (_stoped) return;
  // Set on the first stop, so later hits do not start a second wind-down.
  _stoped = true;
  GetScene()
      .System<platform::Tweens>()
      .FloatTo([this] { return _curentSpeed; }, [this](float v) { _curentSpeed = v; }, 0.0f,
               WIND_DOWN_SECONDS)
      .SetTarget(*this);
}

}  // namespace game
