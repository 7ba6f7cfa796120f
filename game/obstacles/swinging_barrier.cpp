#include "game/obstacles/swinging_barrier.h"

#include "platform/core/rotation.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void SwingingBarrier::OnFirstFrame() {
  _startRotation = platform::EulerAngles(GetTransform().LocalRotation());
  if (BarrierActivator* activator = _activator.Get()) {
    _launchSubscription = activator->onTriggered.Subscribe(*this, [this] { Launch(); });
  } else {
    Launch();
  }
}

void SwingingBarrier::Launch() { StartRoutine(Swing()); }

platform::Routine SwingingBarrier::Swing() {
  for (;;) {
    const platform::Vec3 axis = AxisVector(_axis);
    const bool out = _moveTo;
    const platform::Vec3 target = out ? _startRotation + axis * _angle : _startRotation;
    const float duration = out ? _durationTo : _durationFrom;
    const float pause = out ? _pauseEnd : _pauseStart;
    GetScene()
        .System<platform::Tweens>()
        .LocalRotateTo(GetTransform(), target, duration, platform::RotateMode::Shortest)
        .SetEase(out ? _easeTo : _easeFrom);
    _moveTo = !_moveTo;
    co_await platform::Wait{duration + pause};
  }
}

void SwingingBarrier::OnDestroyed() {
  if (BarrierActivator* activator = _activator.Get()) {
    activator->onTriggered.Unsubscribe(_launchSubscription);
  }
}

}  // namespace game
