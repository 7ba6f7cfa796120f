/*
 * Writes each rectangle as four vertices and six indices, and keeps the batches in the order the
 * quads arrive. Plain quads go through the glyph path too, so both kinds share one vertex layout
 * and one batching rule.
 */
#include "platform/ui/draw_builder.h"

namespace platform {

void DrawBuilder::Quad(const ImageData* image, const Affine2& toScreen, Vec2 min, Vec2 max,
                       Vec2 uvMin, Vec2 uvMax, const Color& color) {
  GlyphQuad(image, toScreen, min, max, uvMin, uvMax, color, Color(0.0f, 0.0f, 0.0f, 0.0f), -1.0f);
}

void DrawBuilder::GlyphQuad(const ImageData* image, const Affine2& toScreen, Vec2 min, Vec2 max,
                            Vec2 uvMin, Vec2 uvMax, const Color& color, const Color& outlineColor,
                            float outlineEdge) {
  // Only the last batch is compared, which preserves the drawing order: images A, A, B, A give
  // three batches.
  if (_list.batches.empty() || _list.batches.back().image != image) {
    _list.batches.push_back(
        DrawBatch2D{image, static_cast<std::uint32_t>(_list.indices.size()), 0});
  }
  // Taken before the vertices are added, since indices count from the start of the whole list: a
  // second quad gets 4, 5, 6, 4, 6, 7.
  const auto base = static_cast<std::uint32_t>(_list.vertices.size());
  _list.vertices.push_back(
      {toScreen.Apply({min.x, min.y}), {uvMin.x, uvMin.y}, color, outlineColor, outlineEdge});
  _list.vertices.push_back(
      {toScreen.Apply({max.x, min.y}), {uvMax.x, uvMin.y}, color, outlineColor, outlineEdge});
  _list.vertices.push_back(
      {toScreen.Apply({max.x, max.y}), {uvMax.x, uvMax.y}, color, outlineColor, outlineEdge});
  _list.vertices.push_back(
      {toScreen.Apply({min.x, max.y}), {uvMin.x, uvMax.y}, color, outlineColor, outlineEdge});
  for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _list.indices.push_back(base + i);
  _list.batches.back().indexCount += 6;
}

}  // namespace platform
