#pragma once

#include "platform/core/component.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// F3 cuts the body during a run, at `_cutFraction` of its length (a barrier cut: the height is
// cut in the lower half, the part above leaves as a cut-off piece), so that a cut can be seen and
// tried before there are barriers to hit. On the object of the StretchyBody it cuts; the key works
// only where the debug keys are on (DebugKeysSwitch).
class BodyDebugCut final : public platform::Component {
 public:
  // Cuts now, whatever the key and the state; true when a piece was cut off.
  bool Cut();

 protected:
  void OnFrame() override;

 private:
  friend void RegisterDebugTypes(platform::Registry& registry);

  float _cutFraction = 0.5f;
};

}  // namespace game
