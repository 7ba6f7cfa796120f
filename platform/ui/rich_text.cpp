/*
 * Turns marked-up UTF-8 into a flat list of coloured characters, sprites and line breaks.
 * ParseRichText walks the text once: at a '<' it tries the enclosed text as a closing colour, then
 * a colour, then a sprite, and a tag that fails falls through to DecodeUtf8, which yields it one
 * character at a time. Open colours sit on a small local stack whose top colours each new item.
 * The tag helpers return views into the caller's text and copy nothing.
 */
#include "platform/ui/rich_text.h"

#include <array>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr std::size_t MAX_COLOR_DEPTH = 16;

// Decodes one character at `i`, advancing it; malformed bytes give U+FFFD and advance by one.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  // Smallest value that needs this many bytes, kept to reject overlong forms: C0 80 decodes to 0,
  // which is below 0x80.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++i;
    return REPLACEMENT;
  }
  // The whole sequence must fit before any continuation byte is read.
  if (i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return REPLACEMENT;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is read afresh: E2 41
      // gives U+FFFD and then 'A'.
      ++i;
      return REPLACEMENT;
    }
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++i;
    return REPLACEMENT;
  }
  i += static_cast<std::size_t>(length);
  return value;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// "name = value" → value (quotes removed), or nothing when `text` is not of that form.
std::optional<std::string_view> Attribute(std::string_view text, std::string_view name) {
  text = Trim(text);
  if (text.size() < name.size() || !EqualsIgnoreCase(text.substr(0, name.size()), name)) {
    return std::nullopt;
  }
  text = Trim(text.substr(name.size()));
  // Requiring '=' right after the name also turns away longer words that merely start with it,
  // such as "colors=red".
  if (text.empty() || text.front() != '=') return std::nullopt;
  text = Trim(text.substr(1));
  // The length check stops a single quote character from counting as both the opening and the
  // closing one.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  // A value that is present is never empty, which lets ParseRichText call front() on it unchecked.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<int> SpriteIndex(std::string_view tag, int spriteCount) {
  std::optional<std::string_view> value = Attribute(tag, "sprite");
  if (!value) {
    tag = Trim(tag);
    // Position 6 must be white space: "sprite index=3" leaves "index=3" from position 7 on, while
    // "sprites index=3" is refused.
    if (tag.size() < 7 || !EqualsIgnoreCase(tag.substr(0, 6), "sprite") ||
        !std::isspace(static_cast<unsigned char>(tag[6]))) {
      return std::nullopt;
    }
    value = Attribute(tag.substr(7), "index");
  }
  if (!value) return std::nullopt;
  int index = -1;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), index);
  // The number must use up the whole value, so "3x" is refused although its first digit parses.
  if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
  if (index < 0 || index >= spriteCount) return std::nullopt;
  return index;
}

}  // namespace

std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr std::array<Named, 12> NAMES{{
      {"red", {1.0f, 0.0f, 0.0f}},
      {"green", {0.0f, 0.8f, 0.2f}},
      {"blue", {0.1f, 0.4f, 1.0f}},
      {"yellow", {1.0f, 0.92f, 0.02f}},
      {"orange", {1.0f, 0.55f, 0.0f}},
      {"purple", {0.63f, 0.13f, 0.94f}},
      {"white", {1.0f, 1.0f, 1.0f}},
      {"black", {0.0f, 0.0f, 0.0f}},
      {"grey", {0.5f, 0.5f, 0.5f}},
      {"gray", {0.5f, 0.5f, 0.5f}},
      {"pink", {1.0f, 0.41f, 0.71f}},
      {"cyan", {0.0f, 0.9f, 1.0f}},
  }};
  for (const Named& named : NAMES) {
    if (EqualsIgnoreCase(named.name, name)) return named.color;
  }
  return std::nullopt;
}

void ParseRichText(std::string_view text, const Color& baseColor, int spriteCount,
                   std::vector<RichTextItem>& out) {
  out.clear();
  std::array<Color, MAX_COLOR_DEPTH> colors;
  std::size_t depth = 0;
  const auto current = [&] { return depth == 0 ? baseColor : colors[depth - 1]; };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t nextOpen = text.find('<', i + 1);
      // A '<' inside the candidate means this one opens no tag: in "a < b <color=red>" the first
      // '<' stays text and the second is tried on its own.
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || nextOpen > close)) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool understood = false;
        if (EqualsIgnoreCase(Trim(tag), "/color")) {
          if (depth > 0) {
            --depth;
            understood = true;
          }
        } else if (const auto value = Attribute(tag, "color")) {
          std::optional<Color> color =
              value->front() == '#' ? ParseHexColor(*value) : NamedColor(*value);
          if (color && depth < MAX_COLOR_DEPTH) {
            // The base alpha scales every tag colour, so a label that is faded through its base
            // colour fades its coloured parts too.
            color->a *= baseColor.a;
            colors[depth++] = *color;
            understood = true;
          }
        } else if (const auto sprite = SpriteIndex(tag, spriteCount)) {
          out.push_back({RichTextItem::Kind::Sprite, 0, *sprite, current()});
          understood = true;
        }
        if (understood) {
          i = close + 1;
          continue;
        }
      }
    }
    const char32_t c = DecodeUtf8(text, i);
    // Dropping '\r' makes "\r\n" a single line break.
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back({RichTextItem::Kind::LineBreak, c, -1, current()});
    } else {
      out.push_back({RichTextItem::Kind::Character, c == '\t' ? U' ' : c, -1, current()});
    }
  }
}

}  // namespace platform
