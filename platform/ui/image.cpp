/*
 * Turns an image element into quads on the shared sprite atlas: one for a simple image, up to nine
 * for a sliced one. The white sprite stands in when none is found, so plain rectangles use the
 * same texture as sprites. For slices, the cuts on screen use the scaled border and the cuts in
 * the texture the unscaled one, so a corner can change size without showing a different part of
 * the sprite.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <array>

#include "platform/ui/canvas.h"
#include "platform/ui/draw_builder.h"
#include "platform/ui/ui_resources.h"

namespace platform {

namespace {

// Cuts [lo, hi] at lo + a and hi - b; borders that do not fit shrink in proportion.
std::array<float, 4> Slices(float lo, float hi, float a, float b) {
  // Borders of 30 and 10 in a span of 20 are halved, so both cuts fall at 15 and the middle
  // vanishes instead of the corners overlapping.
  const float span = std::max(hi - lo, 0.0f);
  if (a + b > span && a + b > 0.0f) {
    const float k = span / (a + b);
    a *= k;
    b *= k;
  }
  return {lo, lo + a, hi - b, hi};
}

}  // namespace

// A radius of 16 gives a scale of 0.5; a negative one counts as 0, which leaves only the stretched
// middle.
void Image::SetRoundedRect(float radius) {
  _sprite = static_cast<int>(SpriteId::RoundedRect);
  _type = Type::Sliced;
  // The atlas's rounded rectangle has a corner radius of 32 pixels inside a 34-pixel border.
  _sliceScale = std::max(radius, 0.0f) / 32.0f;
}

void Image::Build(DrawBuilder& builder, const RectTransform::Layout& layout, float groupAlpha,
                  Canvas& canvas) {
  const Color color = FinalColor(groupAlpha);
  if (color.a <= 0.0f) return;
  const SpriteAtlas& atlas = *canvas.Resources().sprites;
  const ImageData* image = &atlas.Image();
  const Sprite* sprite = atlas.Get(_sprite);
  if (!sprite) sprite = &atlas.Get(SpriteId::White);

  if (_type == Type::Simple || sprite->border == Vec4(0.0f)) {
    Vec2 min = layout.min;
    Vec2 max = layout.max;
    const Vec2 room = max - min;
    if (_preserveAspect && _sprite >= 0 && sprite->pixelSize.y > 0.0f && room.x > 0.0f &&
        room.y > 0.0f) {
      // A 2:1 sprite in a room of 100 by 100 keeps the width and becomes 100 by 50.
      const float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
      const Vec2 fitted =
          room.x / room.y > aspect ? Vec2(room.y * aspect, room.y) : Vec2(room.x, room.x / aspect);
      min = (min + max - fitted) * 0.5f;
      max = min + fitted;
    }
    builder.Quad(image, layout.toScreen, min, max, sprite->uvMin, sprite->uvMax, color);
    return;
  }

  const Vec4 border = sprite->border * _sliceScale;
  const auto xs = Slices(layout.min.x, layout.max.x, border.x, border.z);
  const auto ys = Slices(layout.min.y, layout.max.y, border.y, border.w);
  const Vec2 uvPerPixel = (sprite->uvMax - sprite->uvMin) / sprite->pixelSize;
  const std::array<float, 4> us{sprite->uvMin.x, sprite->uvMin.x + sprite->border.x * uvPerPixel.x,
                                sprite->uvMax.x - sprite->border.z * uvPerPixel.x, sprite->uvMax.x};
  const std::array<float, 4> vs{sprite->uvMin.y, sprite->uvMin.y + sprite->border.y * uvPerPixel.y,
                                sprite->uvMax.y - sprite->border.w * uvPerPixel.y, sprite->uvMax.y};
  for (std::size_t row = 0; row < 3; ++row) {
    // Slices squeezed to nothing, or borders of zero width, add no quad.
    if (ys[row + 1] <= ys[row]) continue;
    for (std::size_t col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col]) continue;
      builder.Quad(image, layout.toScreen, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]},
                   {us[col], vs[row]}, {us[col + 1], vs[row + 1]}, color);
    }
  }
}

}  // namespace platform
