/*
 * Walks raw JSON text one character at a time, without building values, to find the first array or
 * object that opens past a depth limit, or the first NUL byte. FindTooDeepNesting keeps one Frame
 * per open container and hands strings and comments to helpers that advance the same position and
 * line count, so brackets inside them do not count as nesting. When the limit is hit, PointerOf
 * turns the open frames into a JSON pointer.
 */
#include "platform/data/json_depth.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/data/json_document.h"

namespace platform {

namespace {

// One open container and the place inside it being read; the places of all open frames, joined in
// order, name the current value.
struct Frame {
  bool isObject = false;
  bool expectsKey = false;
  std::size_t index = 0;  // arrays: the element being read
  std::string key;        // objects: the member being read
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3, and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Reads the four hex digits at `at`; -1 when they are not there.
long ReadHex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return -1;
  long code = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    code = code * 16 + digit;
  }
  return code;
}

// Reads the string whose opening quote is at `i`; leaves `i` on its closing quote (or the end).
// Only keys are kept, so only they are decoded.
std::string ReadString(std::string_view text, std::size_t& i, int& line, bool keep) {
  std::string value;
  for (++i; i < text.size() && text[i] != '"'; ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c != '\\') {
      if (keep) value += c;
      continue;
    }
    if (++i >= text.size()) break;
    const char escaped = text[i];
    // The escaped character is stepped over before this test, so an escaped quote does not end a
    // string that is only being skipped.
    if (!keep) continue;
    switch (escaped) {
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case 'u': {
        long code = ReadHex4(text, i + 1);
        // Leaves the switch with `i` still on the 'u', so whatever follows it is read as ordinary
        // characters.
        if (code < 0) break;
        i += 4;
        if (code >= 0xD800 && code < 0xDC00 && i + 2 < text.size() && text[i + 1] == '\\' &&
            text[i + 2] == 'u') {
          const long low = ReadHex4(text, i + 3);
          if (low >= 0xDC00 && low < 0xE000) {
            // For the pair D83D DE00, 0x3D shifted left by ten is 0xF400; adding 0x10000 and 0x200
            // gives 0x1F600. `i` then moves on six, to the last digit of the second escape.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        AppendUtf8(value, static_cast<unsigned>(code));
        break;
      }
      default:
        value += escaped;
    }
  }
  return value;
}

// Leaves `i` on the comment's last character; `i` is on its opening '/'.
void SkipComment(std::string_view text, std::size_t& i, int& line) {
  if (i + 1 >= text.size()) return;
  if (text[i + 1] == '/') {
    // As the parser does, a carriage return ends it as a newline does.
    while (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') ++i;
  } else if (text[i + 1] == '*') {
    for (i += 2; i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/');
         ++i) {
      if (text[i] == '\n') ++line;
    }
    ++i;
  }
}

std::string PointerOf(const std::vector<Frame>& frames) {
  std::string pointer;
  for (const Frame& frame : frames) {
    if (frame.isObject) {
      AppendPointerKey(pointer, frame.key);
    } else {
      AppendPointerIndex(pointer, frame.index);
    }
  }
  return pointer;
}

}  // namespace

// The number is MAX_JSON_DEPTH, whatever `maxDepth` a caller gives FindTooDeepNesting.
std::string TooDeepMessage() {
  return "arrays and objects nest deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
}

std::optional<int> FindNulByte(std::string_view text) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::string NulByteMessage() { return "holds a NUL byte, which a JSON text cannot"; }

std::optional<JsonNesting> FindTooDeepNesting(std::string_view text, int maxDepth) {
  std::vector<Frame> frames;
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\n':
        ++line;
        break;
      case '"': {
        const bool isKey = !frames.empty() && frames.back().expectsKey;
        std::string value = ReadString(text, i, line, isKey);
        if (isKey) {
          frames.back().key = std::move(value);
          frames.back().expectsKey = false;
        }
        break;
      }
      case '/':
        SkipComment(text, i, line);
        break;
      case '{':
      case '[':
        // With a limit of 2, the text {"a":[0,[ stops at the second '[': the object is at key "a"
        // and the array at index 1, so the pointer is "/a/1".
        if (static_cast<int>(frames.size()) >= maxDepth) {
          return JsonNesting{line, PointerOf(frames)};
        }
        frames.push_back({.isObject = text[i] == '{', .expectsKey = text[i] == '{'});
        break;
      case '}':
      case ']':
        // The kind of bracket is not compared, and a closer with nothing open is ignored, because
        // the text may be invalid.
        if (!frames.empty()) frames.pop_back();
        break;
      case ',':
        if (!frames.empty()) {
          Frame& frame = frames.back();
          if (frame.isObject) {
            frame.expectsKey = true;
          } else {
            ++frame.index;
          }
        }
        break;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace platform
