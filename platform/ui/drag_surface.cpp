#include "platform/ui/drag_surface.h"

namespace platform {

void DragSurface::OnBeginDrag(const PointerEvent& /*event*/) {
  _dragging = true;
  onBeginDrag.Invoke();
}

void DragSurface::OnDrag(const PointerEvent& event) {
  if (_dragging) onDrag.Invoke(event.delta);
}

void DragSurface::OnEndDrag(const PointerEvent& /*event*/) {
  if (!_dragging) return;
  _dragging = false;
  onEndDrag.Invoke();
}

void DragSurface::OnDisabled() {
  // A surface switched off mid-drag still closes the drag, so listeners never stay "held".
  if (_dragging) {
    _dragging = false;
    onEndDrag.Invoke();
  }
}

}  // namespace platform
