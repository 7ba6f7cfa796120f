/*
 * Turns rich text into textured quads and draws them. Parsing fills the item list; layout cuts the
 * items into lines by their advances, then walks those lines to place a quad for each glyph with
 * an area and each known sprite. Quads keep the index of their item, which lets a colour change
 * skip the layout. Drawing uses the colour, size and quads stored by these steps, so a layout has
 * to come first.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/ui/distance_field.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_resources.h"

namespace platform {

namespace {

// Room on each side of an inline sprite, per font size.
constexpr float SPRITE_SPACING = 0.06f;

}  // namespace

// Distance the pen moves past an item. Line cutting and quad placement both measure with it, which
// keeps a line's width in step with where its quads land. A line break has no width.
float TextLayout::Advance(const RichTextItem& item, const UiResources& resources,
                          float size) const {
  const float scale = size / static_cast<float>(Font::BASE_SIZE);
  if (item.kind == RichTextItem::Kind::Character) {
    return resources.font->GlyphOrReplacement(item.codepoint).advance * scale;
  }
  if (item.kind == RichTextItem::Kind::Sprite) {
    // At size 40 the height is 42, so a 64 by 32 sprite is 84 wide and advances 84 + 2 * 2.4 =
    // 88.8. An unknown index still takes a square's room, though it gets no quad.
    const Sprite* sprite = resources.sprites->Get(item.sprite);
    const float height = size * SPRITE_SCALE;
    const float width = sprite && sprite->pixelSize.y > 0.0f
                            ? height * sprite->pixelSize.x / sprite->pixelSize.y
                            : height;
    return width + 2.0f * SPRITE_SPACING * size;
  }
  return 0.0f;
}

Color TextLayout::QuadColor(const RichTextItem& item, bool sprite) const {
  // Sprites keep their own colours; only the text's alpha fades them.
  return sprite ? Color::White().WithAlpha(item.color.a) : item.color;
}

void TextLayout::LayOut(std::string_view text, const Color& color, const UiResources& resources,
                        const TextLayoutStyle& style, Vec2 rectMin, Vec2 rectMax, float size) {
  _color = color;
  ParseRichText(text, color, resources.sprites->Count(), _items);
  Resize(resources, style, rectMin, rectMax, size);
}

// Needs the text that was laid out last: quads find their new colour by item index and keep their
// positions. The bounds check covers a text that parses to fewer items.
void TextLayout::Recolor(std::string_view text, const Color& color, const UiResources& resources) {
  _color = color;
  ParseRichText(text, color, resources.sprites->Count(), _items);
  for (Quad& q : _quads) {
    if (q.item < _items.size()) q.color = QuadColor(_items[q.item], q.sprite);
  }
}

void TextLayout::Resize(const UiResources& resources, const TextLayoutStyle& style, Vec2 rectMin,
                        Vec2 rectMax, float size) {
  const Font& font = *resources.font;
  const SpriteAtlas& sprites = *resources.sprites;
  const float maxWidth = rectMax.x - rectMin.x;
  const float scale = size / static_cast<float>(Font::BASE_SIZE);

  _lines.clear();
  std::size_t begin = 0;
  float width = 0.0f;
  // The last space the current line can break at, with the width before it. With a limit of 10 and
  // 3 per character, "ab cd" stores space 2 and width 6; at 'c' 9 + 3 passes 10, so the line holds
  // items 0 and 1 and the next begins at item 3.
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
    const float advance = Advance(item, resources, size);
    // Without i > begin, an item wider than the rectangle would push an empty line before itself.
    if (style.wrap && i > begin && width + advance > maxWidth) {
      if (haveSpace) {
        _lines.push_back({begin, lastSpace, widthAtSpace});
        // The space at the break belongs to neither line. The items after it were measured as part
        // of the old line, so their width is summed anew.
        begin = lastSpace + 1;
        width = 0.0f;
        for (std::size_t k = begin; k < i; ++k) width += Advance(_items[k], resources, size);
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
  // Pushed even when no items are left, so there is at least one line: empty text has one line's
  // height, and a trailing break adds an empty line.
  _lines.push_back({begin, _items.size(), width});

  const float lineHeight = font.LineHeight() * scale * style.lineSpacing;
  const float ascent = font.Ascent() * scale;
  const float descent = font.Descent() * scale;
  const float capHeight = font.CapHeight() * scale;
  const float lines = static_cast<float>(_lines.size());
  float firstBaseline = 0.0f;
  switch (style.verticalAlign) {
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
  _boundsMin = Vec2(1e30f);
  _boundsMax = Vec2(-1e30f);
  float widest = 0.0f;
  for (std::size_t l = 0; l < _lines.size(); ++l) {
    const Line& line = _lines[l];
    widest = std::max(widest, line.width);
    float x = rectMin.x;
    if (style.align == TextAlign::Center) x = (rectMin.x + rectMax.x - line.width) * 0.5f;
    if (style.align == TextAlign::Right) x = rectMax.x - line.width;
    const float baseline = firstBaseline + static_cast<float>(l) * lineHeight;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const RichTextItem& item = _items[i];
      const auto index = static_cast<std::uint32_t>(i);
      const float advance = Advance(item, resources, size);
      if (item.kind == RichTextItem::Kind::Character) {
        const Glyph& glyph = font.GlyphOrReplacement(item.codepoint);
        // A glyph without area gets no quad but still moves the pen.
        if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
          const Vec2 min = Vec2(x, baseline) + glyph.offset * scale;
          _quads.push_back({min, min + glyph.size * scale, glyph.uvMin, glyph.uvMax,
                            QuadColor(item, false), index, false});
        }
      } else if (item.kind == RichTextItem::Kind::Sprite) {
        if (const Sprite* sprite = sprites.Get(item.sprite)) {
          const float height = size * SPRITE_SCALE;
          const float spriteWidth = advance - 2.0f * SPRITE_SPACING * size;
          const Vec2 min(x + SPRITE_SPACING * size, baseline - capHeight * 0.5f - height * 0.5f);
          _quads.push_back({min, min + Vec2(spriteWidth, height), sprite->uvMin, sprite->uvMax,
                            QuadColor(item, true), index, true});
        }
      }
      x += advance;
    }
  }
  for (const Quad& q : _quads) {
    _boundsMin = glm::min(_boundsMin, q.min);
    _boundsMax = glm::max(_boundsMax, q.max);
  }
  _textSize = Vec2(widest, (lines - 1.0f) * lineHeight + ascent + descent);
  _size = size;
}

void TextLayout::Draw(DrawBuilder& builder, const Affine2& toScreen, const UiResources& resources,
                      const TextEffects& effects, const Color& tint, float alpha) const {
  // The base colour's alpha decides for the whole text: at zero nothing is drawn, sprites
  // included.
  const float textAlpha = _color.a * tint.a * alpha;
  if (textAlpha <= 0.0f || _quads.empty()) return;
  const ImageData* glyphs = &resources.font->Atlas();
  const ImageData* sprites = &resources.sprites->Image();

  // The outline is a lower cut of the glyphs' distance field, in the atlas's pixels.
  const float atlasPixelsPerUnit =
      _size > 0.0f ? static_cast<float>(Font::BASE_SIZE) / _size : 0.0f;
  // Laid out at half of BASE_SIZE, a width of 2 becomes 4 atlas pixels. Without an outline the cut
  // stays at 0.5, the letter's own edge.
  const bool outlined = effects.outlineWidth > 0.0f && effects.outlineColor.a > 0.0f;
  const float outlineEdge = outlined ? DistanceFieldValue(effects.outlineWidth * atlasPixelsPerUnit,
                                                          static_cast<float>(Font::FIELD_SPREAD))
                                     : 0.5f;
  if (effects.shadowOffset != Vec2(0.0f) && effects.shadowColor.a > 0.0f) {
    // The shadow of the outlined text, when there is an outline.
    const Color shadow = effects.shadowColor.WithAlpha(effects.shadowColor.a * textAlpha);
    // All shadows go before the first letter, so none falls over a neighbour.
    for (const Quad& q : _quads) {
      if (q.sprite) continue;
      const Vec2 offset = effects.shadowOffset;
      builder.GlyphQuad(glyphs, toScreen, q.min + offset, q.max + offset, q.uvMin, q.uvMax, shadow,
                        shadow, outlineEdge);
    }
  }
  for (const Quad& q : _quads) {
    if (q.sprite) continue;
    Color color = q.color * tint;
    color.a *= alpha;
    // Without an outline the edge colour is the letter's, so its smoothed rim does not darken.
    const Color outline =
        outlined ? effects.outlineColor.WithAlpha(effects.outlineColor.a * color.a) : color;
    builder.GlyphQuad(glyphs, toScreen, q.min, q.max, q.uvMin, q.uvMax, color, outline,
                      outlineEdge);
  }
  // Sprites sample the other atlas image and take only the tint's alpha, so a coloured tint leaves
  // their colours alone.
  for (const Quad& q : _quads) {
    if (!q.sprite) continue;
    builder.Quad(sprites, toScreen, q.min, q.max, q.uvMin, q.uvMax,
                 q.color.WithAlpha(q.color.a * tint.a * alpha));
  }
}

}  // namespace platform
