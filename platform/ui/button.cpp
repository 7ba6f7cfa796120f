/*
 * Turns pointer events and direct Click() calls into onClick, and shows the button's state through
 * tint and scale. The pointer handlers only set flags; OnFrame reads them each frame and updates
 * the look.
 */
#include "platform/ui/button.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {

Graphic* Button::TargetGraphic() const {
  if (Graphic* target = _target.Get()) return target;
  return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEvent& /*event*/) {
  if (!_interactable || !Canvas::IsInteractable(Owner())) return;
  _pressed = true;
  _pointerOver = true;
}

void Button::OnPointerUp(const PointerEvent& /*event*/, bool over) {
  // The flags are cleared before onClick runs, so a callback already sees the button as released.
  const bool wasPressed = _pressed;
  _pressed = false;
  _pointerOver = false;
  // Interactable is asked again: a group may have closed while the finger was down.
  if (wasPressed && over && _interactable && Canvas::IsInteractable(Owner())) onClick.Invoke();
}

bool Button::Click() {
  if (!Enabled() || !_interactable || !Canvas::IsInteractable(Owner())) return false;
  onClick.Invoke();
  return true;
}

void Button::OnFrame() {
  const bool interactable = _interactable && Canvas::IsInteractable(Owner());
  // Dropping the press here means that a button which closes and reopens under a held finger does
  // not click on release.
  if (!interactable) _pressed = false;
  if (Graphic* target = TargetGraphic()) {
    target->SetTint(!interactable ? DISABLED_TINT : Pressed() ? PRESSED_TINT : NORMAL_TINT);
  }
  if (auto* rect = GetComponent<RectTransform>()) {
    const float goal = Pressed() ? PRESSED_SCALE : 1.0f;
    // With a 1/60 s frame t is 0.5, so a press goes 1.0, 0.97, 0.955. The clamp makes a long frame
    // land on the goal instead of overshooting.
    const float t = Clamp01(SCALE_RATE * GetScene().GetClock().UnscaledDeltaTime());
    rect->SetFeedbackScale(Lerp(rect->FeedbackScale(), goal, t));
  }
}

void Button::OnDisabled() {
  _pressed = false;
  _pointerOver = false;
  if (auto* rect = GetComponent<RectTransform>()) rect->SetFeedbackScale(1.0f);
}

}  // namespace platform
