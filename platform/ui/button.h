#pragma once

#include "platform/core/color.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Graphic;

// A pressable element: raises `onClick` when a press that began on it is released over it while
// it is interactable (its own flag and every canvas group above it). While held it tints its
// target graphic and eases its element to a slightly smaller scale; when not interactable it
// shows the disabled tint. Needs a raycast-target graphic on its object or below to be hit.
class Button final : public Component, public PressHandler {
 public:
  static constexpr Color NORMAL_TINT{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Color PRESSED_TINT{0.82f, 0.82f, 0.82f, 1.0f};
  static constexpr Color DISABLED_TINT{0.62f, 0.62f, 0.62f, 0.55f};
  static constexpr float PRESSED_SCALE = 0.94f;
  // Per second: how fast the press scale follows the pointer (nothing snaps).
  static constexpr float SCALE_RATE = 30.0f;

  Event<> onClick;

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }
  // Pressed without the pointer (Enter, a controller's A): raises onClick when interactable, as
  // a tap would. True when it did.
  bool Click();

  // Held down with the pointer over it.
  bool Pressed() const { return _pressed && _pointerOver; }

  // The graphic that shows the tint: the one on this object unless set.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* graphic) { _target = graphic; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerOver(bool over) override { _pointerOver = over; }
  void OnPointerUp(const PointerEvent& event, bool over) override;

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  bool _interactable = true;
  bool _pressed = false;
  bool _pointerOver = false;
  Ref<Graphic> _target;
};

}  // namespace platform
