/*
 * Binds a button to the stored reduce-motion setting: enabling reads it, a click stores its
 * opposite, and both paths end in Show, which changes only the check mark's alpha and keeps its
 * colour.
 */
#include "game/ui/motion_toggle.h"

#include "game/core/motion_settings.h"
#include "platform/core/scene.h"

namespace game {

void MotionToggle::OnFirstFrame() {
  if (_button) _button->onClick.Subscribe(*this, [this] { HandleOnClick(); });
}

void MotionToggle::OnEnabled() { Show(ReduceMotion(GetScene())); }

void MotionToggle::HandleOnClick() {
  const bool on = !ReduceMotion(GetScene());
  SetReduceMotion(GetScene(), on);
  Show(on);
}

void MotionToggle::Show(bool on) {
  _showsOn = on;
  if (_check) {
    platform::Color color = _check->GetColor();
    color.a = on ? 1.0f : OFF_CHECK_ALPHA;
    _check->SetColor(color);
  }
}

}  // namespace game
