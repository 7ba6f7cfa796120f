#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace platform {

// An RGBA8 picture on the CPU (glyph and sprite atlases, screenshots). Rows run top to bottom.
// `version` goes up whenever the pixels change, so a renderer knows to upload it again.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::uint32_t version = 0;
};

// Screen-space triangles that the UI builds each frame and the renderer draws after the 3-D
// scene, in order, with alpha blending. Positions are in window pixels, origin top-left, +y down.
//
// A glyph of the font atlas samples a distance field (alpha 0.5 on the glyph's edge): inside the
// edge it is `color`, out to the field value `outlineEdge` it is `outlineColor`, beyond that
// nothing. Text and outline are one shape, so a fading label never shows its outline through its
// letters. Any other image has a negative `outlineEdge` and is `color` times the texel.
struct Vertex2D {
  Vec2 position;
  Vec2 uv;
  Color color;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineEdge = -1.0f;
};

struct DrawBatch2D {
  const ImageData* image = nullptr;  // nullptr: untextured (white); valid until the next build
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct DrawList2D {
  std::vector<Vertex2D> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawBatch2D> batches;

  // Keeps the capacity, so that a rebuild each frame does not allocate.
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

}  // namespace platform
