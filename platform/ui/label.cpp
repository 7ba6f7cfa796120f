/*
 * Holds a label's text and look, and lays it out only when something needs the result. Setters
 * that move glyphs just set a flag; drawing, preparing while hidden and measuring all go through
 * EnsureLaidOut, which does the pending work once. Outline, shadow, tint and group alpha are
 * applied while drawing, so changing them costs no new layout.
 */
#include "platform/ui/label.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/ui_resources.h"

namespace platform {

void Label::SetText(std::string_view text) {
  // Setting the same text again keeps the layout, so a caller may do it every frame.
  if (text == _text) return;
  _text.assign(text);
  _dirty = true;
}

void Label::SetFontSize(float size) {
  _fontSize = std::max(size, 0.0f);
  _dirty = true;
}

void Label::SetAlign(TextAlign align) {
  _style.align = align;
  _dirty = true;
}

void Label::SetVerticalAlign(TextVerticalAlign align) {
  _style.verticalAlign = align;
  _dirty = true;
}

void Label::SetWrap(bool wrap) {
  _style.wrap = wrap;
  _dirty = true;
}

void Label::SetShrinkToFit(bool shrink) {
  _shrinkToFit = shrink;
  _dirty = true;
}

void Label::SetLineSpacing(float spacing) {
  _style.lineSpacing = spacing;
  _dirty = true;
}

void Label::SetOutline(const Color& color, float width) {
  _effects.outlineColor = color;
  _effects.outlineWidth = std::max(width, 0.0f);
}

void Label::SetShadow(const Color& color, Vec2 offset) {
  _effects.shadowColor = color;
  _effects.shadowOffset = offset;
}

void Label::EnsureLaidOut(Canvas& canvas, Vec2 rectMin, Vec2 rectMax) {
  const UiResources& resources = canvas.Resources();
  if (_dirty || rectMin != _laidOutMin || rectMax != _laidOutMax) {
    _layout.LayOut(_text, GetColor(), resources, _style, rectMin, rectMax, _fontSize);
    // Layout scales with the size, so one step fits unwrapped text; wrapped text reflows and
    // may need another.
    const Vec2 room = rectMax - rectMin;
    for (int step = 0; step < 4 && _shrinkToFit; ++step) {
      const Vec2 textSize = _layout.TextSize();
      if (textSize.x <= room.x + 0.01f && textSize.y <= room.y + 0.01f) break;
      const float fit =
          std::min(room.x / std::max(textSize.x, 1e-3f), room.y / std::max(textSize.y, 1e-3f));
      const float size = std::max(_layout.Size() * fit * 0.999f, _fontSize * MIN_SHRINK);
      // At the MIN_SHRINK floor a further pass could not make the text smaller, so it stays too
      // big.
      if (size >= _layout.Size()) break;
      _layout.Resize(resources, _style, rectMin, rectMax, size);
    }
    _dirty = false;
    _laidOutColor = GetColor();
    _laidOutMin = rectMin;
    _laidOutMax = rectMax;
  } else if (GetColor() != _laidOutColor) {
    // A fade changes only the colours, not where the glyphs go.
    _layout.Recolor(_text, GetColor(), resources);
    // Recording the new colour keeps later frames from recolouring again.
    _laidOutColor = GetColor();
  }
}

// Works out the rectangle itself, so the size is right even before the canvas has drawn the label.
Vec2 Label::TextSize() {
  const RectTransform::Layout layout = GetComponent<RectTransform>()
                                           ? GetComponent<RectTransform>()->ComputeLayout()
                                           : RectTransform::Layout{};
  EnsureLaidOut(GetScene().System<Canvas>(), layout.min, layout.max);
  return _layout.TextSize();
}

const std::vector<RichTextItem>& Label::Items() {
  // Called for its side effect: it brings the layout, and so the items, up to date.
  TextSize();
  return _layout.Items();
}

void Label::Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
                  Canvas& canvas) {
  EnsureLaidOut(canvas, layout.min, layout.max);
  _layout.Draw(builder, layout.toScreen, canvas.Resources(), _effects, Tint(), groupAlpha);
}

void Label::PrepareHidden(const RectTransform::Layout& layout, Canvas& canvas) {
  EnsureLaidOut(canvas, layout.min, layout.max);
}

}  // namespace platform
