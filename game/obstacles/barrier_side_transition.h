#pragma once

#include "game/obstacles/barrier_activator.h"
#include "game/obstacles/obstacle_types.h"
#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// Slides an object between a left and a right point for ever, pausing at each end. Each slide
// eases in-out-back (it backs off a little before it goes and overshoots a little at the end) to
// where its point stands when the slide starts, so a point moved meanwhile changes the next
// slide, never the one under way. Starts when its activator fires (at once without one).
class BarrierSideTransition final : public platform::Component {
 public:
  void Launch();

  // The two ends of the slide.
  platform::Transform* LeftPoint() const { return _leftPoint.Get(); }
  platform::Transform* RightPoint() const { return _rightPoint.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterMovingBarrierTypes(platform::Registry& registry);
  // The slide's tween and the pause after it (a delayed call on the tweens' clock).
  void SlideToward(bool left);
  void PauseThenSlide(bool left);

  bool _startOnLeftSide = true;
  float _transitDuration = 1.0f;
  float _pauseDuration = 0.0f;
  platform::Ref<platform::Transform> _leftPoint;
  platform::Ref<platform::Transform> _rightPoint;
  platform::Ref<platform::Transform> _transitionObject;
  platform::Ref<BarrierActivator> _activator;
};

}  // namespace game
