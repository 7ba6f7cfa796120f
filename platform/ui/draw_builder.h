#pragma once

#include "platform/core/color.h"
#include "platform/core/draw_list_2d.h"
#include "platform/ui/affine2.h"

namespace platform {

// Appends quads to a draw list, merging consecutive quads of the same image into one batch.
class DrawBuilder {
 public:
  explicit DrawBuilder(DrawList2D& list) : _list(list) {}

  // The rectangle [min, max] of a frame mapped to the screen by `toScreen`; uv (0, 0) is the
  // image's top-left pixel.
  void Quad(const ImageData* image, const Affine2& toScreen, Vec2 min, Vec2 max, Vec2 uvMin,
            Vec2 uvMax, const Color& color);

  // A quad of the font atlas's distance field, outlined out to the field value `outlineEdge`
  // (0.5 for none; see Vertex2D).
  void GlyphQuad(const ImageData* image, const Affine2& toScreen, Vec2 min, Vec2 max, Vec2 uvMin,
                 Vec2 uvMax, const Color& color, const Color& outlineColor, float outlineEdge);

  DrawList2D& List() { return _list; }

 private:
  DrawList2D& _list;
};

}  // namespace platform
