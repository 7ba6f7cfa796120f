#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/ui_resources.h"

namespace platform {

namespace {

// Room on each side of an inline sprite, per font size.
constexpr float SPRITE_SPACING = 0.06f;

constexpr Vec2 OUTLINE_DIRECTIONS[] = {
    {1.0f, 0.0f},  {0.7071f, 0.7071f},   {0.0f, 1.0f},  {-0.7071f, 0.7071f},
    {-1.0f, 0.0f}, {-0.7071f, -0.7071f}, {0.0f, -1.0f}, {0.7071f, -0.7071f}};

// The outline and the shadow are drawn as overlapping copies of the glyphs, whose alphas would
// add up where they overlap and make a fading outline darker than its text. Each copy gets the
// alpha that, over about four overlapping copies, adds up to the asked one (unchanged at 0 and 1).
float CopyAlpha(float alpha) {
  if (alpha >= 1.0f) return 1.0f;
  return 1.0f - std::pow(1.0f - Clamp01(alpha), 0.25f);
}

}  // namespace

void Label::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
  _dirty = true;
}

void Label::SetFontSize(float size) {
  _fontSize = std::max(size, 0.0f);
  _dirty = true;
}

void Label::SetAlign(TextAlign align) {
  _align = align;
  _dirty = true;
}

void Label::SetVerticalAlign(TextVerticalAlign align) {
  _verticalAlign = align;
  _dirty = true;
}

void Label::SetWrap(bool wrap) {
  _wrap = wrap;
  _dirty = true;
}

void Label::SetShrinkToFit(bool shrink) {
  _shrinkToFit = shrink;
  _dirty = true;
}

void Label::SetLineSpacing(float spacing) {
  _lineSpacing = spacing;
  _dirty = true;
}

void Label::SetOutline(const Color& color, float width) {
  _outlineColor = color;
  _outlineWidth = std::max(width, 0.0f);
}

void Label::SetShadow(const Color& color, Vec2 offset) {
  _shadowColor = color;
  _shadowOffset = offset;
}

float Label::Advance(const RichTextItem& item, const Font& font, const SpriteAtlas& sprites,
                     float size) const {
  const float scale = size / static_cast<float>(Font::BASE_SIZE);
  if (item.kind == RichTextItem::Kind::Character) {
    return font.GlyphOrReplacement(item.codepoint).advance * scale;
  }
  if (item.kind == RichTextItem::Kind::Sprite) {
    const Sprite* sprite = sprites.Get(item.sprite);
    const float height = size * SPRITE_SCALE;
    const float width = sprite && sprite->pixelSize.y > 0.0f
                            ? height * sprite->pixelSize.x / sprite->pixelSize.y
                            : height;
    return width + 2.0f * SPRITE_SPACING * size;
  }
  return 0.0f;
}

void Label::LayOut(const Font& font, const SpriteAtlas& sprites, Vec2 rectMin, Vec2 rectMax,
                   float size) {
  const float maxWidth = rectMax.x - rectMin.x;
  const float scale = size / static_cast<float>(Font::BASE_SIZE);

  _lines.clear();
  std::size_t begin = 0;
  float width = 0.0f;
  std::size_t lastSpace = 0;
  bool haveSpace = false;
  float widthAtSpace = 0.0f;
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const RichTextItem& item = _items[i];
    if (item.kind == RichTextItem::Kind::LineBreak) {
      _lines.push_back({begin, i, width});
      begin = i + 1;
      width = 0.0f;
      haveSpace = false;
      continue;
    }
    const float advance = Advance(item, font, sprites, size);
    if (_wrap && i > begin && width + advance > maxWidth) {
      if (haveSpace) {
        _lines.push_back({begin, lastSpace, widthAtSpace});
        begin = lastSpace + 1;
        width = 0.0f;
        for (std::size_t k = begin; k < i; ++k) width += Advance(_items[k], font, sprites, size);
      } else {
        // One word longer than the line: break inside it.
        _lines.push_back({begin, i, width});
        begin = i;
        width = 0.0f;
      }
      haveSpace = false;
    }
    if (item.kind == RichTextItem::Kind::Character && item.codepoint == U' ') {
      lastSpace = i;
      haveSpace = true;
      widthAtSpace = width;
    }
    width += advance;
  }
  _lines.push_back({begin, _items.size(), width});

  const float lineHeight = font.LineHeight() * scale * _lineSpacing;
  const float ascent = font.Ascent() * scale;
  const float descent = font.Descent() * scale;
  const float capHeight = font.CapHeight() * scale;
  const float lines = static_cast<float>(_lines.size());
  float firstBaseline = 0.0f;
  switch (_verticalAlign) {
    case TextVerticalAlign::Top:
      firstBaseline = rectMin.y + ascent;
      break;
    case TextVerticalAlign::Middle:
      // Centres the capitals and digits, which is what the eye measures.
      firstBaseline =
          (rectMin.y + rectMax.y) * 0.5f - (lines - 1.0f) * lineHeight * 0.5f + capHeight * 0.5f;
      break;
    case TextVerticalAlign::Bottom:
      firstBaseline = rectMax.y - descent - (lines - 1.0f) * lineHeight;
      break;
  }

  _quads.clear();
  float widest = 0.0f;
  for (std::size_t l = 0; l < _lines.size(); ++l) {
    const Line& line = _lines[l];
    widest = std::max(widest, line.width);
    float x = rectMin.x;
    if (_align == TextAlign::Center) x = (rectMin.x + rectMax.x - line.width) * 0.5f;
    if (_align == TextAlign::Right) x = rectMax.x - line.width;
    const float baseline = firstBaseline + static_cast<float>(l) * lineHeight;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const RichTextItem& item = _items[i];
      const float advance = Advance(item, font, sprites, size);
      if (item.kind == RichTextItem::Kind::Character) {
        const Glyph& glyph = font.GlyphOrReplacement(item.codepoint);
        if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
          const Vec2 min = Vec2(x, baseline) + glyph.offset * scale;
          _quads.push_back(
              {min, min + glyph.size * scale, glyph.uvMin, glyph.uvMax, item.color, false});
        }
      } else if (item.kind == RichTextItem::Kind::Sprite) {
        if (const Sprite* sprite = sprites.Get(item.sprite)) {
          const float height = size * SPRITE_SCALE;
          const float width = advance - 2.0f * SPRITE_SPACING * size;
          const Vec2 min(x + SPRITE_SPACING * size, baseline - capHeight * 0.5f - height * 0.5f);
          _quads.push_back({min, min + Vec2(width, height), sprite->uvMin, sprite->uvMax,
                            Color::White().WithAlpha(item.color.a), true});
        }
      }
      x += advance;
    }
  }
  _textSize = Vec2(widest, (lines - 1.0f) * lineHeight + ascent + descent);
  _laidOutFontSize = size;
}

void Label::EnsureLaidOut(Canvas& canvas, Vec2 rectMin, Vec2 rectMax) {
  if (_dirty || GetColor() != _laidOutColor || rectMin != _laidOutMin || rectMax != _laidOutMax) {
    const UiResources& resources = canvas.Resources();
    ParseRichText(_text, GetColor(), resources.sprites->Count(), _items);
    LayOut(*resources.font, *resources.sprites, rectMin, rectMax, _fontSize);
    // Layout scales with the size, so one step fits unwrapped text; wrapped text reflows and
    // may need another.
    const Vec2 room = rectMax - rectMin;
    for (int step = 0; step < 4 && _shrinkToFit; ++step) {
      if (_textSize.x <= room.x + 0.01f && _textSize.y <= room.y + 0.01f) break;
      const float fit =
          std::min(room.x / std::max(_textSize.x, 1e-3f), room.y / std::max(_textSize.y, 1e-3f));
      const float size = std::max(_laidOutFontSize * fit * 0.999f, _fontSize * MIN_SHRINK);
      if (size >= _laidOutFontSize) break;
      LayOut(*resources.font, *resources.sprites, rectMin, rectMax, size);
    }
    _dirty = false;
    _laidOutColor = GetColor();
    _laidOutMin = rectMin;
    _laidOutMax = rectMax;
  }
}

Vec2 Label::TextSize() {
  const RectTransform::Layout layout = GetComponent<RectTransform>()
                                           ? GetComponent<RectTransform>()->ComputeLayout()
                                           : RectTransform::Layout{};
  EnsureLaidOut(GetScene().System<Canvas>(), layout.min, layout.max);
  return _textSize;
}

const std::vector<RichTextItem>& Label::Items() {
  TextSize();
  return _items;
}

void Label::Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
                  Canvas& canvas) {
  EnsureLaidOut(canvas, layout.min, layout.max);
  const Color tint = Tint();
  const float alpha = GetColor().a * tint.a * groupAlpha;
  if (alpha <= 0.0f) return;
  const UiResources& resources = canvas.Resources();
  const ImageData* glyphs = &resources.font->Atlas();
  const ImageData* sprites = &resources.sprites->Image();

  if (_shadowOffset != Vec2(0.0f) && _shadowColor.a > 0.0f) {
    // The shadow of the outlined text, when there is an outline.
    const Color shadow = _shadowColor.WithAlpha(CopyAlpha(_shadowColor.a * alpha));
    const std::size_t directions = _outlineWidth > 0.0f ? std::size(OUTLINE_DIRECTIONS) : 0;
    for (std::size_t d = 0; d <= directions; ++d) {
      const Vec2 offset =
          _shadowOffset + (d < directions ? OUTLINE_DIRECTIONS[d] * _outlineWidth : Vec2(0.0f));
      for (const Quad& q : _quads) {
        if (q.sprite) continue;
        builder.Quad(glyphs, layout.toScreen, q.min + offset, q.max + offset, q.uvMin, q.uvMax,
                     shadow);
      }
    }
  }
  if (_outlineWidth > 0.0f && _outlineColor.a > 0.0f) {
    const Color outline = _outlineColor.WithAlpha(CopyAlpha(_outlineColor.a * alpha));
    for (const Vec2& direction : OUTLINE_DIRECTIONS) {
      const Vec2 offset = direction * _outlineWidth;
      for (const Quad& q : _quads) {
        if (q.sprite) continue;
        builder.Quad(glyphs, layout.toScreen, q.min + offset, q.max + offset, q.uvMin, q.uvMax,
                     outline);
      }
    }
  }
  for (const Quad& q : _quads) {
    if (q.sprite) continue;
    Color color = q.color * tint;
    color.a *= groupAlpha;
    builder.Quad(glyphs, layout.toScreen, q.min, q.max, q.uvMin, q.uvMax, color);
  }
  for (const Quad& q : _quads) {
    if (!q.sprite) continue;
    builder.Quad(sprites, layout.toScreen, q.min, q.max, q.uvMin, q.uvMax,
                 q.color.WithAlpha(q.color.a * tint.a * groupAlpha));
  }
}

}  // namespace platform
