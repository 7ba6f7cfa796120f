#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/draw_list_2d.h"
#include "platform/core/math.h"

namespace platform {

// One glyph's box at the font's base size, in pixels, with the distance field's margin round its
// ink: `offset` goes from the pen on the baseline to the box's top-left corner (+y down).
struct Glyph {
  char32_t codepoint = 0;
  Vec2 offset{0.0f};
  Vec2 size{0.0f};
  float advance = 0.0f;
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
};

// A face rasterised once, at start-up, into a glyph atlas for the characters the game's texts
// use: ASCII, Latin-1, Latin Extended-A, basic Cyrillic and common punctuation. The atlas is
// white, its alpha a signed distance field of each glyph (see DistanceField) reaching
// FIELD_SPREAD pixels beyond the ink, so text is laid out and drawn crisp at any size by scaling
// from the base size, and outlined in the same pass.
class Font {
 public:
  static constexpr int BASE_SIZE = 64;     // pixels per em in the atlas
  static constexpr int FIELD_SPREAD = 12;  // pixels; also the widest outline drawn

  // Reads a TrueType/OpenType file; nullptr (and a logged error naming the file) when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path);
  // The first font of the installed list that loads (Comfortaa Bold, then DejaVu Sans Bold);
  // when none does, an empty font that lays text out with blank advances, so screens still work.
  static std::unique_ptr<Font> LoadDefault();
  static std::unique_ptr<Font> Empty();

  const std::string& Path() const { return _path; }
  bool IsEmpty() const { return _glyphs.empty(); }
  // Metrics at the base size, in pixels: ascent above the baseline and descent below it (both
  // positive), the distance between baselines, and the height of capitals and digits.
  float Ascent() const { return _ascent; }
  float Descent() const { return _descent; }
  float LineHeight() const { return _lineHeight; }
  float CapHeight() const { return _capHeight; }

  // The glyph for a character, or nullptr when the atlas lacks it.
  const Glyph* Find(char32_t codepoint) const;
  // The glyph, or the replacement ('?') when missing; a blank glyph for an empty font.
  const Glyph& GlyphOrReplacement(char32_t codepoint) const;

  const ImageData& Atlas() const { return _atlas; }

 private:
  Font() = default;

  std::string _path;
  float _ascent = BASE_SIZE * 0.8f;
  float _descent = BASE_SIZE * 0.2f;
  float _lineHeight = BASE_SIZE * 1.2f;
  float _capHeight = BASE_SIZE * 0.7f;
  std::vector<Glyph> _glyphs;     // sorted by codepoint
  std::array<int, 128> _ascii{};  // index + 1 into _glyphs, 0: none
  Glyph _blank;
  ImageData _atlas;

  friend class FontLoader;
};

}  // namespace platform
