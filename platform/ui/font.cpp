/*
 * Renders one font face through FreeType into a single atlas image and chooses which font file to
 * use. Loading measures and rasterises each wanted character, turns its coverage into a distance
 * field, packs the boxes on shelves and writes them into the atlas's alpha. Glyphs are stored in
 * codepoint order because the lookup searches them by halves, with a direct table in front for
 * ASCII. When no listed file loads, an empty font takes its place, so a lookup with fallback still
 * has a glyph to return.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/ui/distance_field.h"

namespace platform {

namespace {

constexpr int ATLAS_WIDTH = 1024;
// Empty pixels between neighbouring boxes and along the atlas edges, so that filtering at the edge
// of one glyph does not read the next.
constexpr int PADDING = 2;

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Both ends are inclusive. Ranges may overlap and need no order: the multiplication sign also lies
// in the Latin-1 range, and its second copy is dropped after sorting.
constexpr CodeRange RANGES[] = {
    {0x20, 0x7E},      // ASCII
    {0xA0, 0xFF},      // Latin-1
    {0x100, 0x17F},    // Latin Extended-A
    {0x400, 0x45F},    // Cyrillic
    {0x2013, 0x2014},  // dashes
    {0x2018, 0x201E},  // quotes
    {0x2022, 0x2022},  // bullet
    {0x2026, 0x2026},  // ellipsis
    {0x20AC, 0x20AC},  // euro
    {0x00D7, 0x00D7},  // multiplication sign
    {0xFFFD, 0xFFFD},  // replacement character
};

// FreeType gives these metrics in 26.6 fixed point, 64 units to the pixel, so 96 becomes 1.5.
float FromFixed(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

}  // namespace

// A friend of Font, which lets it call the private constructor and fill the private fields.
class FontLoader {
 public:
  static std::unique_ptr<Font> Load(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
      LogError("ui.font", "{}: the font library could not start", path);
      return nullptr;
    }
    // The font holds its own copies of metrics and pixels, so the library can be shut down here
    // whether or not loading succeeded.
    std::unique_ptr<Font> font = LoadWith(library, path);
    FT_Done_FreeType(library);
    return font;
  }

 private:
  static std::unique_ptr<Font> LoadWith(FT_Library library, const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      LogError("ui.font", "{}: not a readable font file", path);
      return nullptr;
    }
    std::unique_ptr<Font> font(new Font);
    font->_path = path;
    // A width of 0 means "same as the height". The metrics below belong to the chosen size, so
    // sizing has to come first.
    if (FT_Set_Pixel_Sizes(face, 0, Font::BASE_SIZE) != 0) {
      LogError("ui.font", "{}: the face cannot be sized to {} pixels", path, Font::BASE_SIZE);
      FT_Done_Face(face);
      return nullptr;
    }
    font->_ascent = FromFixed(face->size->metrics.ascender);
    // FreeType's descender is negative below the baseline, while the font keeps a positive
    // distance.
    font->_descent = -FromFixed(face->size->metrics.descender);
    font->_lineHeight = FromFixed(face->size->metrics.height);

    struct Bitmap {
      Glyph glyph;
      int width, height;
      std::vector<std::uint8_t> coverage;
    };
    std::vector<Bitmap> bitmaps;
    for (const CodeRange& range : RANGES) {
      for (char32_t c = range.first; c <= range.last; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 means the face has no such character. Leaving it out makes Find return nullptr,
        // so that GlyphOrReplacement can fall back.
        if (index == 0 && c != 0x20) continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        // The face has one slot, overwritten by the next FT_Load_Glyph, so its pixels must be
        // copied out within this turn of the loop.
        const FT_GlyphSlot slot = face->glyph;
        // Coverage bitmaps only (a colour-emoji or monochrome strike is not what we draw).
        if (slot->bitmap.width > 0 &&
            (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.pitch < 0)) {
          continue;
        }
        Bitmap b;
        b.glyph.codepoint = c;
        b.glyph.advance = FromFixed(slot->advance.x);
        const int inkWidth = static_cast<int>(slot->bitmap.width);
        const int inkHeight = static_cast<int>(slot->bitmap.rows);
        // The field reaches FIELD_SPREAD pixels beyond the ink, where outlines are drawn.
        const int margin = inkWidth > 0 && inkHeight > 0 ? Font::FIELD_SPREAD : 0;
        // The margin goes on both sides: ink of 30 by 40 pixels gets a box of 54 by 64.
        b.width = inkWidth + 2 * margin;
        b.height = inkHeight + 2 * margin;
        // bitmap_top counts upwards from the baseline but offsets run down, hence the minus. With
        // bitmap_left 3 and bitmap_top 45, the offset is (3 - 12, -(45 + 12)) = (-9, -57).
        b.glyph.offset = Vec2(static_cast<float>(slot->bitmap_left - margin),
                              -static_cast<float>(slot->bitmap_top + margin));
        b.glyph.size = Vec2(static_cast<float>(b.width), static_cast<float>(b.height));
        b.coverage.assign(GridIndex(0, b.height, b.width), 0);
        // A zero-width glyph has nothing to copy (and its pitch need not be set).
        for (int y = 0; inkWidth > 0 && y < inkHeight; ++y) {
          // Rows lie `pitch` bytes apart, which can be more than the ink width, so the source is
          // stepped by pitch and the target by the box width.
          const unsigned char* row = slot->bitmap.buffer + GridIndex(0, y, slot->bitmap.pitch);
          std::copy(row, row + inkWidth,
                    b.coverage.begin() +
                        static_cast<std::ptrdiff_t>(GridIndex(margin, y + margin, b.width)));
        }
        if (margin > 0) {
          b.coverage =
              DistanceField(b.coverage, b.width, b.height, static_cast<float>(Font::FIELD_SPREAD));
        }
        // Taken from the ink, before the margin. A face without an H keeps the default from the
        // header.
        if (c == 'H') font->_capHeight = static_cast<float>(slot->bitmap_top);
        bitmaps.push_back(std::move(b));
      }
    }
    FT_Done_Face(face);
    std::sort(bitmaps.begin(), bitmaps.end(), [](const Bitmap& a, const Bitmap& b) {
      return a.glyph.codepoint < b.glyph.codepoint;
    });
    // std::unique drops only adjacent equals, so it relies on the sort just above.
    bitmaps.erase(std::unique(bitmaps.begin(), bitmaps.end(),
                              [](const Bitmap& a, const Bitmap& b) {
                                return a.glyph.codepoint == b.glyph.codepoint;
                              }),
                  bitmaps.end());

    // Shelf packing, tallest first, so that rows waste little.
    std::vector<std::size_t> order(bitmaps.size());
    // Indices are sorted instead of the bitmaps, which must stay in codepoint order for the glyph
    // table.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return bitmaps[a].height > bitmaps[b].height; });
    std::vector<Vec2> places(bitmaps.size());
    int x = PADDING;
    int y = PADDING;
    int shelf = 0;
    for (const std::size_t i : order) {
      // A box that would not leave its padding at the right edge opens a new shelf, below the
      // tallest box of the current one.
      if (x + bitmaps[i].width + PADDING > ATLAS_WIDTH) {
        x = PADDING;
        y += shelf + PADDING;
        shelf = 0;
      }
      places[i] = Vec2(static_cast<float>(x), static_cast<float>(y));
      x += bitmaps[i].width + PADDING;
      shelf = std::max(shelf, bitmaps[i].height);
    }
    // Rounds up to a power of two: 700 used rows give a height of 1024.
    int height = 1;
    while (height < y + shelf + PADDING) height *= 2;

    ImageData& atlas = font->_atlas;
    atlas.width = ATLAS_WIDTH;
    atlas.height = height;
    atlas.rgba.assign(GridIndex(0, height, ATLAS_WIDTH) * 4, 255);
    // Empty space is white with zero alpha, and only alpha is written below, so filtering at a
    // glyph's edge never blends in another colour.
    for (std::size_t i = 3; i < atlas.rgba.size(); i += 4) atlas.rgba[i] = 0;
    const Vec2 atlasSize(static_cast<float>(ATLAS_WIDTH), static_cast<float>(height));
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
      const Bitmap& b = bitmaps[i];
      const int px = static_cast<int>(places[i].x);
      const int py = static_cast<int>(places[i].y);
      for (int row = 0; row < b.height; ++row) {
        for (int col = 0; col < b.width; ++col) {
          atlas.rgba[GridIndex(px + col, py + row, ATLAS_WIDTH) * 4 + 3] =
              b.coverage[GridIndex(col, row, b.width)];
        }
      }
      Glyph glyph = b.glyph;
      // Texture coordinates are fractions of the atlas: a box 64 pixels wide at x = 128 runs from
      // 0.125 to 0.1875.
      glyph.uvMin = places[i] / atlasSize;
      glyph.uvMax = (places[i] + glyph.size) / atlasSize;
      font->_glyphs.push_back(glyph);
      // One glyph is pushed per bitmap, so `i` is its index in _glyphs. It is stored one higher
      // because 0 in the table means "none".
      if (glyph.codepoint < 128) font->_ascii[glyph.codepoint] = static_cast<int>(i) + 1;
    }
    atlas.version = 1;
    if (font->_glyphs.empty()) {
      LogError("ui.font", "{}: the face has none of the characters the game writes", path);
      return nullptr;
    }
    return font;
  }
};

std::unique_ptr<Font> Font::Load(const std::string& path) { return FontLoader::Load(path); }

std::unique_ptr<Font> Font::LoadDefault() {
  std::string_view list = SLIMELINE_UI_FONTS;
  std::string preferred;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string path(list.substr(0, colon));
    // Without a further colon the path above took the whole rest, and the emptied list ends the
    // loop.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (preferred.empty()) preferred = path;
    // A font that is not installed is the fallback's business; a broken one is reported.
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(path, error)) continue;
    if (auto font = Load(path)) {
      if (path != preferred) {
        LogWarning("ui.font_fallback", "{} is not installed; the screens use {}", preferred, path);
      }
      return font;
    }
  }
  LogError("ui.font_missing",
           "no font could be loaded from {}; text will be blank (install fonts-comfortaa)",
           SLIMELINE_UI_FONTS);
  return Empty();
}

// A single transparent pixel keeps the atlas a real image, and the blank advances half an em, 32
// pixels at the base size.
std::unique_ptr<Font> Font::Empty() {
  std::unique_ptr<Font> font(new Font);
  font->_blank.advance = BASE_SIZE * 0.5f;
  font->_atlas.width = 1;
  font->_atlas.height = 1;
  font->_atlas.rgba = {255, 255, 255, 0};
  return font;
}

// The pointer leads into _glyphs and is valid only as long as the font lives.
const Glyph* Font::Find(char32_t codepoint) const {
  if (codepoint < 128) {
    const int index = _ascii[codepoint];
    return index > 0 ? &_glyphs[static_cast<std::size_t>(index - 1)] : nullptr;
  }
  const auto it =
      std::lower_bound(_glyphs.begin(), _glyphs.end(), codepoint,
                       [](const Glyph& glyph, char32_t value) { return glyph.codepoint < value; });
  return it != _glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

const Glyph& Font::GlyphOrReplacement(char32_t codepoint) const {
  if (const Glyph* glyph = Find(codepoint)) return *glyph;
  if (const Glyph* glyph = Find(U'?')) return *glyph;
  return _blank;
}

}  // namespace platform
