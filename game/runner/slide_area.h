#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {
class DragSurface;
}

namespace game {

// The in-run screen's drag area: turns the pointer's drags on the DragSurface of its object into
// steps in fractions of the screen, +y up (dragging up stretches the body), so that a swipe over
// the same share of the screen steers the same at any resolution. On desktop the arrow keys drag
// it too, at a fixed pace.
class SlideArea final : public platform::Component {
 public:
  // Screen fractions per second that a held arrow key (or a stick pushed all the way) drags.
  static constexpr float KEY_DRAG_PER_SECOND = 0.6f;

  static SlideArea* Default() { return _default.Get(); }

  // Each drag step, in fractions of the screen's width (x, to the right) and height (y, up).
  platform::Event<platform::Vec2> onDrag;
  platform::Event<> onBeginDrag;
  platform::Event<> onEndDrag;

  // A drag by `pixels` on the screen (+y down, as the pointer reports it).
  void HandleDrag(platform::Vec2 pixels);

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  static inline platform::Ref<SlideArea> _default;
  platform::Ref<platform::DragSurface> _surface;
  bool _keyDragging = false;
};

}  // namespace game
