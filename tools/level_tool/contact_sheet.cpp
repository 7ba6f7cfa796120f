/*
 * Makes the two parts of a picture overview: a caption as a list of quads for a renderer, and a
 * sheet of pictures put together by copying pixels. The two functions share no state. Both measure
 * in pixels from the top left corner with y going down. The caption's list points to the font's
 * atlas instead of holding it, so the atlas must live until the list is drawn.
 */
#include "tools/level_tool/contact_sheet.h"

#include <algorithm>
#include <cstring>

namespace tools {
namespace {

using platform::Color;
using platform::Vec2;

// Pixels between cells and also around the sheet's edge.
constexpr int GAP = 8;
constexpr Color SHEET_BACKGROUND{0.16f, 0.13f, 0.2f, 1.0f};

// Corners go round from min, and the triangles 0-1-2 and 0-2-3 share the diagonal. Indices count
// from the vertices already there, so a second quad uses 4, 5, 6, 4, 6, 7.
void AddQuad(platform::DrawList2D& list, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
             const Color& color) {
  const auto first = static_cast<std::uint32_t>(list.vertices.size());
  list.vertices.push_back({min, uvMin, color});
  list.vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
  list.vertices.push_back({max, uvMax, color});
  list.vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
}

// Covers the indices added since `first`; with none, as for an empty text, no batch is made.
void EndBatch(platform::DrawList2D& list, const platform::ImageData* image, std::uint32_t first) {
  const auto count = static_cast<std::uint32_t>(list.indices.size()) - first;
  if (count > 0) list.batches.push_back({.image = image, .firstIndex = first, .indexCount = count});
}

}  // namespace

platform::DrawList2D CaptionOverlay(const platform::Font& font, std::string_view text, int width,
                                    int height) {
  platform::DrawList2D list;
  // Readable on a phone-sized tile and on a desktop-sized picture alike.
  const float size = std::clamp(static_cast<float>(std::min(width, height)) * 0.09f, 14.0f, 64.0f);
  const float band = size * 1.6f;
  AddQuad(list, {0.0f, 0.0f}, {static_cast<float>(width), band}, {0.0f, 0.0f}, {1.0f, 1.0f},
          Color{0.1f, 0.08f, 0.14f, 0.72f});
  // Closed before the letters, because a batch has one image and the band uses none.
  EndBatch(list, nullptr, 0);

  const float scale = size / static_cast<float>(platform::Font::BASE_SIZE);
  float textWidth = 0.0f;
  // Measured before drawing, to centre the line. The cast keeps bytes above 127 from becoming
  // negative character codes.
  for (const char c : text)
    textWidth += font.GlyphOrReplacement(static_cast<unsigned char>(c)).advance;
  // The pen's y is the baseline, placed so that capitals have equal space above and below in the
  // band.
  Vec2 pen{(static_cast<float>(width) - textWidth * scale) * 0.5f,
           (band + font.CapHeight() * scale) * 0.5f};
  const auto first = static_cast<std::uint32_t>(list.indices.size());
  for (const char c : text) {
    const platform::Glyph& glyph = font.GlyphOrReplacement(static_cast<unsigned char>(c));
    const Vec2 min = pen + glyph.offset * scale;
    AddQuad(list, min, min + glyph.size * scale, glyph.uvMin, glyph.uvMax, Color{1, 1, 1, 1});
    pen.x += glyph.advance * scale;
  }
  EndBatch(list, &font.Atlas(), first);
  return list;
}

platform::ImageData ContactSheet(const std::vector<platform::ImageData>& pictures, int columns) {
  // Starting at 1 gives an empty list a small sheet with one blank cell.
  int cellWidth = 1, cellHeight = 1;
  for (const platform::ImageData& p : pictures) {
    cellWidth = std::max(cellWidth, p.width);
    cellHeight = std::max(cellHeight, p.height);
  }
  // At least 1, as it is a divisor below. Rows round up: 7 pictures in 3 columns make (7 + 2) / 3
  // = 3.
  columns = std::max(1, std::min(columns, static_cast<int>(pictures.size())));
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  platform::ImageData sheet;
  sheet.width = GAP + columns * (cellWidth + GAP);
  sheet.height = GAP + std::max(rows, 1) * (cellHeight + GAP);
  sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
  for (std::size_t i = 0; i < sheet.rgba.size(); i += 4) {
    sheet.rgba[i] = static_cast<std::uint8_t>(SHEET_BACKGROUND.r * 255.0f);
    sheet.rgba[i + 1] = static_cast<std::uint8_t>(SHEET_BACKGROUND.g * 255.0f);
    sheet.rgba[i + 2] = static_cast<std::uint8_t>(SHEET_BACKGROUND.b * 255.0f);
    sheet.rgba[i + 3] = 255;
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const platform::ImageData& p = pictures[i];
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    // Smaller pictures are centred: one 60 wide in a cell of 100 in column 1 starts at 8 + 108 +
    // 20 = 136.
    const int left = GAP + column * (cellWidth + GAP) + (cellWidth - p.width) / 2;
    const int top = GAP + row * (cellHeight + GAP) + (cellHeight - p.height) / 2;
    for (int y = 0; y < p.height; ++y) {
      // Copied row by row, since a row of the sheet is longer than one of the picture. The picture
      // must be tightly packed RGBA8.
      std::memcpy(&sheet.rgba[(static_cast<std::size_t>(top + y) * sheet.width + left) * 4],
                  &p.rgba[static_cast<std::size_t>(y) * p.width * 4],
                  static_cast<std::size_t>(p.width) * 4);
    }
  }
  return sheet;
}

}  // namespace tools
