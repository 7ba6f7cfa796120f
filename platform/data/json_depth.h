#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every JSON reader of the game refuses arrays and objects nested deeper than this: no file of
// ours comes near it, and printing, comparing or copying a value recurses once per level.
inline constexpr int MAX_JSON_DEPTH = 256;

// "arrays and objects nest deeper than 256 levels"
std::string TooDeepMessage();

// Where a text first opens an array or object deeper than `maxDepth` (the outermost value is at
// depth 1). A cheap scan ahead of a parser that builds the whole tree: strings and `//`, `/* */`
// comments are skipped, the text need not be valid JSON otherwise.
struct JsonNesting {
  int line = 1;         // 1-based
  std::string pointer;  // JSON pointer of the value that goes too deep
};
std::optional<JsonNesting> FindTooDeepNesting(std::string_view text, int maxDepth = MAX_JSON_DEPTH);

// The parser takes a NUL byte for the end of the text and would ignore whatever follows it, so
// every reader refuses a text that holds one. The 1-based line of the first NUL byte, if any.
std::optional<int> FindNulByte(std::string_view text);
// "holds a NUL byte, which a JSON text cannot"
std::string NulByteMessage();

}  // namespace platform
