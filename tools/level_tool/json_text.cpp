/*
 * Walks a JSON text once and notes the byte range of each value by JSON pointer, so that changes
 * can be made on the original bytes instead of on a rewritten document. Build runs a scanner that
 * fills the index it returns, and the lookups then only read offsets from it. ApplyEdits splices
 * replacements at such offsets into a copy of the text. The offsets fit only the exact text that
 * was scanned: after an edit that changes a length, later values have moved and the result needs a
 * new index.
 */
#include "tools/level_tool/json_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/data/json_document.h"

namespace tools {

// A recursive scan that notes every value's span; it checks only what it needs to find the spans
// (the loader that runs before it has already checked the file).
class JsonTextScanner {
 public:
  JsonTextScanner(std::string_view text, JsonTextIndex& index) : _text(text), _index(index) {}

  bool Scan(std::string& error) {
    std::string pointer;
    if (!Value(pointer, 0)) {
      error = fmt::format("{} at byte {}", _error, _at);
      return false;
    }
    SkipBlank();
    if (_at != _text.size()) {
      error = fmt::format("text after the root value at byte {}", _at);
      return false;
    }
    return true;
  }

 private:
  // The root is depth 0 and each object or array adds one. Value, Object and Array call each
  // other, so this bounds the stack a deeply nested text can use.
  static constexpr int MAX_DEPTH = 256;

  // Returns false so that callers can fail in one statement. They all stop at once, which leaves
  // _at where Scan reads it for the message.
  bool Fail(std::string message) {
    _error = std::move(message);
    return false;
  }

  void SkipBlank() {
    while (_at < _text.size()) {
      const char c = _text[_at];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++_at;
      } else if (_text.substr(_at, 2) == "//") {
        const std::size_t end = _text.find('\n', _at);
        _at = end == std::string_view::npos ? _text.size() : end + 1;
      } else if (_text.substr(_at, 2) == "/*") {
        const std::size_t end = _text.find("*/", _at + 2);
        _at = end == std::string_view::npos ? _text.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // A backslash skips the byte after it too, so an escaped quote does not end the string. String
  // values pass null, since only their span matters.
  bool String(std::string* out) {
    if (_at >= _text.size() || _text[_at] != '"') return Fail("expected a string");
    const std::size_t begin = _at++;
    while (_at < _text.size() && _text[_at] != '"') _at += _text[_at] == '\\' ? 2 : 1;
    if (_at >= _text.size()) return Fail("unterminated string");
    ++_at;
    if (out) {
      // Keys are compared decoded, as JSON pointers name them.
      *out = platform::Json::parse(_text.substr(begin, _at - begin)).get<std::string>();
    }
    return true;
  }

  bool Value(std::string& pointer, int depth) {
    if (depth > MAX_DEPTH) return Fail("values nest too deep");
    SkipBlank();
    if (_at >= _text.size()) return Fail("expected a value");
    const std::size_t begin = _at;
    const char c = _text[_at];
    if (c == '{') {
      if (!Object(pointer, depth)) return false;
    } else if (c == '[') {
      if (!Array(pointer, depth)) return false;
    } else if (c == '"') {
      if (!String(nullptr)) return false;
    } else {
      while (_at < _text.size() &&
             std::string_view(",]} \t\r\n/").find(_text[_at]) == std::string_view::npos) {
        ++_at;
      }
      if (_at == begin) return Fail("expected a value");
    }
    // The span leaves out blanks and comments around the value. In {"a": 1 } the value at /a is
    // bytes 6 to 7 and the root is 0 to 9. A repeated key overwrites the earlier span.
    _index._values[pointer] = {begin, _at};
    return true;
  }

  bool Object(std::string& pointer, int depth) {
    ++_at;
    JsonTextIndex::InsertPoint insert{.offset = _at, .empty = true};
    SkipBlank();
    if (_at < _text.size() && _text[_at] == '}') {
      ++_at;
      _index._objects[pointer] = insert;
      return true;
    }
    while (true) {
      SkipBlank();
      std::string key;
      if (!String(&key)) return false;
      SkipBlank();
      if (_at >= _text.size() || _text[_at] != ':') return Fail("expected ':'");
      ++_at;
      // One pointer string is shared by the whole recursion: it grows for the child and is cut
      // back after it, so the next sibling and this object's own entry see the right path.
      const std::size_t length = pointer.size();
      platform::AppendPointerKey(pointer, key);
      const bool ok = Value(pointer, depth + 1);
      pointer.resize(length);
      if (!ok) return false;
      // Taken before blanks, comments and the comma are skipped, so a new member lands right
      // against the last value. In {"a": 1 } that is offset 7.
      insert = {.offset = _at, .empty = false};
      SkipBlank();
      if (_at < _text.size() && _text[_at] == ',') {
        ++_at;
        continue;
      }
      if (_at < _text.size() && _text[_at] == '}') {
        ++_at;
        _index._objects[pointer] = insert;
        return true;
      }
      return Fail("expected ',' or '}'");
    }
  }

  // Arrays get no insert point, so MemberInsertPoint returns nullopt for them.
  bool Array(std::string& pointer, int depth) {
    ++_at;
    SkipBlank();
    if (_at < _text.size() && _text[_at] == ']') {
      ++_at;
      return true;
    }
    for (std::size_t index = 0;; ++index) {
      const std::size_t length = pointer.size();
      platform::AppendPointerIndex(pointer, index);
      const bool ok = Value(pointer, depth + 1);
      pointer.resize(length);
      if (!ok) return false;
      SkipBlank();
      if (_at < _text.size() && _text[_at] == ',') {
        ++_at;
        continue;
      }
      if (_at < _text.size() && _text[_at] == ']') {
        ++_at;
        return true;
      }
      return Fail("expected ',' or ']'");
    }
  }

  std::string_view _text;
  JsonTextIndex& _index;
  std::size_t _at = 0;
  std::string _error;
};

std::optional<JsonTextIndex> JsonTextIndex::Build(std::string_view text, std::string& error) {
  JsonTextIndex index;
  JsonTextScanner scanner(text, index);
  if (!scanner.Scan(error)) return std::nullopt;
  return index;
}

std::optional<JsonTextIndex::Span> JsonTextIndex::Value(const std::string& pointer) const {
  const auto found = _values.find(pointer);
  if (found == _values.end()) return std::nullopt;
  return found->second;
}

std::optional<JsonTextIndex::InsertPoint> JsonTextIndex::MemberInsertPoint(
    const std::string& pointer) const {
  const auto found = _objects.find(pointer);
  if (found == _objects.end()) return std::nullopt;
  return found->second;
}

// All offsets refer to the original text, so edits may come in any order and need no shifting. An
// edit with begin equal to end inserts. With "abcdef", replacing [1, 2) by X and inserting Y at 4
// gives "aXcdYef".
std::string ApplyEdits(std::string_view text, std::vector<TextEdit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const TextEdit& a, const TextEdit& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t at = 0;
  for (const TextEdit& edit : edits) {
    out.append(text.substr(at, edit.begin - at));
    out.append(edit.text);
    at = edit.end;
  }
  out.append(text.substr(at));
  return out;
}

std::string IndentOfLine(std::string_view text, std::size_t offset) {
  // Searching from the byte before the offset means that an offset on a line break belongs to the
  // line it ends.
  const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  std::size_t at = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  std::string indent;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) indent += text[at++];
  return indent;
}

}  // namespace tools
