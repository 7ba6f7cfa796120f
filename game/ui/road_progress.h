#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/ui/rect_transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// How far the run has come, as a bar under the in-run title: the fill grows from the road's start
// to the top of the finish ramp, and a mark stands where the ramp begins. The road and the ramp
// share the bar by their lengths.
class RoadProgressBar final : public platform::Component {
 public:
  // 0 at the start of the road, 1 at the top of the ramp.
  float Fraction() const { return _fraction; }
  // Where the ramp begins on the bar, 0 to 1.
  float FinishStart() const { return _finishStart; }

 protected:
  void OnFrame() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  // Stretched from the bar's left end to the fraction (its anchors are set each frame).
  platform::Ref<platform::RectTransform> _fill;
  // Centred on the ramp's start.
  platform::Ref<platform::RectTransform> _finishMark;
  float _fraction = 0.0f;
  float _finishStart = 1.0f;
};

}  // namespace game
