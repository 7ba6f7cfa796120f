#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"

namespace platform {

// Rich text in its element's rectangle (see ParseRichText for the tags): inline sprites sit at
// text height, centred on the digits; an outline and a drop shadow keep it legible over the 3-D
// scene. Not a raycast target by default, so text never steals a press from what lies beneath.
// Layout is redone only when the text, its look or the rectangle changes (a colour change only
// recolours the laid-out glyphs), without allocating once the label has held a text as long.
class Label final : public Graphic {
 public:
  static constexpr float SPRITE_SCALE = TextLayout::SPRITE_SCALE;  // sprite height per font size
  static constexpr float MIN_SHRINK = 0.3f;  // shrink-to-fit goes no smaller than this

  Label() : Graphic(false) {}

  const std::string& Text() const { return _text; }
  void SetText(std::string_view text);
  // The em size in canvas units.
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  TextAlign Align() const { return _style.align; }
  void SetAlign(TextAlign align);
  TextVerticalAlign VerticalAlign() const { return _style.verticalAlign; }
  void SetVerticalAlign(TextVerticalAlign align);
  // Breaks lines at spaces to fit the rectangle's width; '\n' always breaks.
  bool Wrap() const { return _style.wrap; }
  void SetWrap(bool wrap);
  // Text too big for the rectangle is drawn smaller until it fits (a count-up that grows a digit),
  // down to MIN_SHRINK of the font size.
  bool ShrinkToFit() const { return _shrinkToFit; }
  void SetShrinkToFit(bool shrink);
  // The size the text was last laid out at: the font size, or less when shrunk to fit.
  float LaidOutFontSize() const { return _layout.Size(); }
  // Multiplies the font's distance between baselines.
  float LineSpacing() const { return _style.lineSpacing; }
  void SetLineSpacing(float spacing);

  // Width 0 switches the outline off; canvas units.
  void SetOutline(const Color& color, float width);
  const Color& OutlineColor() const { return _effects.outlineColor; }
  float OutlineWidth() const { return _effects.outlineWidth; }
  // A zero offset switches the shadow off; canvas units, +y down.
  void SetShadow(const Color& color, Vec2 offset);
  const Color& ShadowColor() const { return _effects.shadowColor; }
  const Vec2& ShadowOffset() const { return _effects.shadowOffset; }

  // The laid-out text's width and height in canvas units (lays out now).
  Vec2 TextSize();
  // What the text reads as after parsing (for tests and tools).
  const std::vector<RichTextItem>& Items();

 protected:
  void Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
             Canvas& canvas) override;
  void PrepareHidden(const RectTransform::Layout& layout, Canvas& canvas) override;

 private:
  void EnsureLaidOut(Canvas& canvas, Vec2 rectMin, Vec2 rectMax);

  std::string _text;
  float _fontSize = 64.0f;
  TextLayoutStyle _style;
  bool _shrinkToFit = false;
  TextEffects _effects;

  bool _dirty = true;
  Color _laidOutColor;
  Vec2 _laidOutMin{0.0f};
  Vec2 _laidOutMax{0.0f};
  TextLayout _layout;
};

}  // namespace platform
