#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace platform {

// One thing a label shows: a character, an inline sprite or a line break, with its colour.
struct RichTextItem {
  enum class Kind : std::uint8_t { Character, Sprite, LineBreak };
  Kind kind = Kind::Character;
  char32_t codepoint = 0;
  int sprite = -1;
  Color color;

  friend bool operator==(const RichTextItem&, const RichTextItem&) = default;
};

// Reads UTF-8 text with the tags the screens write:
//   <sprite index=N> (or <sprite=N>)  inline sprite N, 0 ≤ N < spriteCount
//   <color=NAME> / <color=#RRGGBB> / <color=#RRGGBBAA> … </color>  nested; an unclosed colour runs
//                                                                  to the end of the text
// A tag that cannot be read (unknown, unterminated, a bad number or colour, a sprite out of
// range, a </color> with nothing open) is kept as plain text; invalid UTF-8 reads as U+FFFD.
// Appends to `out` (cleared first) without allocating once it has the capacity.
void ParseRichText(std::string_view text, const Color& baseColor, int spriteCount,
                   std::vector<RichTextItem>& out);

// A colour by the names rich text accepts (red, green, blue, yellow, orange, purple, white,
// black, grey, pink, cyan), case-insensitive.
std::optional<Color> NamedColor(std::string_view name);

}  // namespace platform
