#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tools {

// Where each value of a JSON text lies, by JSON pointer, so that a tool can replace one value and
// leave every other byte (comments and layout included) as the designer wrote it. Accepts the `//`
// and `/* */` comments the content loader accepts.
class JsonTextIndex {
 public:
  struct Span {
    std::size_t begin = 0;  // first byte of the value
    std::size_t end = 0;    // one past its last byte
  };

  // nullopt, with the reason and byte offset in `error`, when the text is not JSON.
  static std::optional<JsonTextIndex> Build(std::string_view text, std::string& error);

  // The value at `pointer` ("" is the root), if the text has one there.
  std::optional<Span> Value(const std::string& pointer) const;
  // For an object: where a new member goes, just after its last member's value (after its `{`
  // when it has none), and whether it has any member.
  struct InsertPoint {
    std::size_t offset = 0;
    bool empty = true;
  };
  std::optional<InsertPoint> MemberInsertPoint(const std::string& pointer) const;

 private:
  std::unordered_map<std::string, Span> _values;
  std::unordered_map<std::string, InsertPoint> _objects;

  friend class JsonTextScanner;
};

// One replacement of bytes [begin, end) of a text.
struct TextEdit {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

// The text with the edits made; edits must not overlap.
std::string ApplyEdits(std::string_view text, std::vector<TextEdit> edits);

// The leading blanks of the line holding byte `offset`.
std::string IndentOfLine(std::string_view text, std::size_t offset);

}  // namespace tools
