#pragma once

#include "platform/core/math.h"

namespace platform {

// What the canvas tells an element about the primary pointer. Positions in screen pixels.
struct PointerEvent {
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
  Vec2 delta{0.0f};  // for drags: movement since the last drag event
};

// Implemented by components that take presses (buttons). The press goes to the first handler on
// the hit element or its ancestors; it keeps the press until the pointer is released.
class PressHandler {
 public:
  virtual ~PressHandler() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
  // While pressed, each frame: whether the pointer is over this handler's element.
  virtual void OnPointerOver(bool /*over*/) {}
  // `over`: released over this handler's element (a click), not elsewhere.
  virtual void OnPointerUp(const PointerEvent& event, bool over) = 0;
};

// Implemented by components that take drags (the drag surface), found like a press handler.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& event) = 0;
  virtual void OnDrag(const PointerEvent& event) = 0;
  virtual void OnEndDrag(const PointerEvent& event) = 0;
};

}  // namespace platform
