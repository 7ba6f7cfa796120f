#pragma once

#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace game {

// F3 cuts the body during a run, at `_cutFraction` of its length (a barrier cut: the height is
// cut in the lower half, the part above leaves as a cut-off piece), so that a cut can be seen and
// tried before there are barriers to hit. On the object of the StretchyBody it cuts; the key works
// only where the debug keys are on (DebugKeysSwitch).
class BodyDebugCut final : public platform::Component {
 public:
  template <class T>
  static void Describe(platform::TypeBuilder<T>& type) {
    type.Field("_cutFraction", &BodyDebugCut::_cutFraction);
  }

  // Cuts now, whatever the key and the state; true when a piece was cut off.
  bool Cut();

 protected:
  void OnFrame() override;

 private:
  float _cutFraction = 0.5f;
};

}  // namespace game
