#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Where and why a text is not JSON the reader can hold.
struct JsonTextError {
  int line = 1;         // 1-based line of the first byte the parser could not take
  std::string message;  // the parser's words, e.g. "number overflow parsing '1e400'"
};

// Parses `text` without letting any parser exception out: a syntax error and a number too large
// for a double (1e400) both come back as an error with their line.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonTextError& error);

}  // namespace platform
