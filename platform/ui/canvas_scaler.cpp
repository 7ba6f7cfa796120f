/*
 * Stores the scaling rule and hands both values to the scene's Canvas through Apply, after each
 * setter call and on enabling.
 */
#include "platform/ui/canvas_scaler.h"

#include "platform/core/math.h"
#include "platform/ui/canvas.h"

namespace platform {

void CanvasScaler::SetExpand(bool expand) {
  _expand = expand;
  Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  _match = Clamp01(match);
  Apply();
}

void CanvasScaler::Apply() {
  Canvas& canvas = GetScene().System<Canvas>();
  canvas.SetMatchWidthOrHeight(_match);
  canvas.SetExpand(_expand);
}

}  // namespace platform
