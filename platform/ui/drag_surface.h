#pragma once

#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// An element that turns the primary pointer's drags into events: a press on it that moves raises
// `onBeginDrag`, then `onDrag` each frame the pointer moves, with the movement in physical screen
// pixels since the previous drag event; the release raises `onEndDrag`. Mouse and touch alike
// (the first finger only, as Input reports it). Needs a raycast-target graphic on its object,
// which may be fully transparent.
class DragSurface final : public Component, public DragHandler {
 public:
  Event<> onBeginDrag;
  Event<Vec2> onDrag;  // pixels, +y down
  Event<> onEndDrag;

  bool Dragging() const { return _dragging; }

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

 protected:
  void OnDisabled() override;

 private:
  bool _dragging = false;
};

}  // namespace platform
