/*
 * Keeps a swing going as a chain: SwingHalf starts one rotation, flips _moveTo and schedules
 * itself for the other half.
 */
#include "game/obstacles/swinging_barrier.h"

#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void SwingingBarrier::OnFirstFrame() {
  // Taken before any swing starts, so both ends are absolute poses and no drift builds up.
  _startRotation = platform::EulerAngles(GetTransform().LocalRotation());
  if (BarrierActivator* activator = _activator.Get()) {
    activator->onTriggered.Subscribe(*this, [this] { Launch(); });
  } else {
    Launch();
  }
}

void SwingingBarrier::Launch() { SwingHalf(); }

void SwingingBarrier::SwingHalf() {
  const platform::Vec3 axis = AxisVector(_axis);
  const bool out = _moveTo;
  const platform::Vec3 target = out ? _startRotation + axis * _angle : _startRotation;
  const float duration = out ? _durationTo : _durationFrom;
  const float pause = out ? _pauseEnd : _pauseStart;
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  tweens.LocalRotateTo(GetTransform(), target, duration, platform::RotateMode::Shortest)
      .SetEase(out ? _easeTo : _easeFrom);
  _moveTo = !_moveTo;
  // With _durationTo 1 and _pauseEnd 0.5, the way back starts 1.5 seconds after the way out did.
  tweens.DelayedCall(duration + pause, [this] { SwingHalf(); }).SetLink(*this);
}

}  // namespace game
