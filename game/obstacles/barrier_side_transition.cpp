/*
 * Keeps an object moving between two points through a chain of callbacks: a finished slide starts
 * the pause, and the end of the pause starts the slide back. The first frame puts the object at
 * its starting point before anything can launch it.
 */
#include "game/obstacles/barrier_side_transition.h"

#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void BarrierSideTransition::OnFirstFrame() {
  platform::Transform* start = (_startOnLeftSide ? _leftPoint : _rightPoint).Get();
  if (platform::Transform* object = _transitionObject.Get(); object && start) {
    object->SetPosition(start->Position());
  }
  if (BarrierActivator* activator = _activator.Get()) {
    activator->onTriggered.Subscribe(*this, [this] { Launch(); });
  } else {
    Launch();
  }
}

// An object that starts on the left goes right first.
void BarrierSideTransition::Launch() { SlideToward(!_startOnLeftSide); }

void BarrierSideTransition::SlideToward(bool left) {
  platform::Transform* object = _transitionObject.Get();
  platform::Transform* point = (left ? _leftPoint : _rightPoint).Get();
  // Returning here schedules nothing further, so the chain ends.
  if (!object || !point) return;
  GetScene()
      .System<platform::Tweens>()
      .MoveTo(*object, point->Position(), _transitDuration)
      .SetEase(platform::EaseType::InOutBack)
      .SetLink(*this)
      .OnComplete([this, left] { PauseThenSlide(!left); });
}

void BarrierSideTransition::PauseThenSlide(bool left) {
  GetScene()
      .System<platform::Tweens>()
      .DelayedCall(_pauseDuration, [this, left] { SlideToward(left); })
      .SetLink(*this);
}

}  // namespace game
