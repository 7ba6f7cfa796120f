#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/ui/affine2.h"
#include "platform/ui/rich_text.h"

namespace platform {

class DrawBuilder;
struct UiResources;

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// How lines are placed in the rectangle they are laid out in.
struct TextLayoutStyle {
  TextAlign align = TextAlign::Center;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
  // Breaks lines at spaces to fit the rectangle's width; '\n' always breaks.
  bool wrap = false;
  // Multiplies the font's distance between baselines.
  float lineSpacing = 1.0f;
};

// The outline round the glyphs and their drop shadow, in the layout's units. A zero width
// switches the outline off, a zero offset the shadow (+y down).
struct TextEffects {
  Color outlineColor = Color::Black();
  float outlineWidth = 0.0f;
  Color shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
  Vec2 shadowOffset{0.0f};
};

// Rich text (see ParseRichText) laid out as quads of the font's glyph atlas and the sprite atlas,
// in a frame of its own (+y down), and drawn through any affine map: a screen label maps its
// rectangle to the screen, a label in the world scales and moves the same quads each frame.
// Inline sprites sit at text height, centred on the digits. Laying out again keeps the arrays'
// capacity, so a text no longer than one held before lays out without allocating.
class TextLayout {
 public:
  static constexpr float SPRITE_SCALE = 1.05f;  // sprite height per font size

  // Parses `text` with `color` as its base colour and lays it out at `size` (em height) in the
  // rectangle [rectMin, rectMax].
  void LayOut(std::string_view text, const Color& color, const UiResources& resources,
              const TextLayoutStyle& style, Vec2 rectMin, Vec2 rectMax, float size);
  // Lays the text parsed last out again at another size (to shrink it into its rectangle).
  void Resize(const UiResources& resources, const TextLayoutStyle& style, Vec2 rectMin,
              Vec2 rectMax, float size);
  // Takes a new base colour for the same text, without laying out again (a colour tween).
  void Recolor(std::string_view text, const Color& color, const UiResources& resources);

  // Appends the shadow, the outlined glyphs and then the sprites. Colours are multiplied by
  // `tint` and alphas by `alpha` (a canvas group's, a fade's).
  void Draw(DrawBuilder& builder, const Affine2& toScreen, const UiResources& resources,
            const TextEffects& effects, const Color& tint = Color::White(),
            float alpha = 1.0f) const;

  // What the text reads as after parsing.
  const std::vector<RichTextItem>& Items() const { return _items; }
  // Width and height of the laid-out lines (ascent of the first to descent of the last).
  const Vec2& TextSize() const { return _textSize; }
  // The size the text was last laid out at.
  float Size() const { return _size; }
  // The box around every quad (without outline or shadow); empty (min > max) for no quads.
  const Vec2& BoundsMin() const { return _boundsMin; }
  const Vec2& BoundsMax() const { return _boundsMax; }
  bool HasQuads() const { return !_quads.empty(); }

 private:
  struct Quad {
    Vec2 min, max, uvMin, uvMax;
    Color color;
    std::uint32_t item;  // the item it shows, for recolouring
    bool sprite;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };

  float Advance(const RichTextItem& item, const UiResources& resources, float size) const;
  Color QuadColor(const RichTextItem& item, bool sprite) const;

  Color _color;
  std::vector<RichTextItem> _items;
  std::vector<Line> _lines;
  std::vector<Quad> _quads;
  Vec2 _textSize{0.0f};
  Vec2 _boundsMin{0.0f};
  Vec2 _boundsMax{0.0f};
  float _size = 0.0f;
};

}  // namespace platform
