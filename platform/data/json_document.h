#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/data/data_error.h"

namespace platform {

using Json = nlohmann::json;

// A parsed JSON file that remembers the line of every value, so that a problem found while reading
// it can be reported where the designer wrote it. `//` and `/* */` comments are allowed; arrays
// and objects nested deeper than MAX_JSON_DEPTH are a syntax error.
class JsonDocument {
 public:
  // Parses `text`; a syntax error goes to `errors` as "file:line: syntax error ..." and leaves an
  // empty document (null root). `file` is the name shown in messages.
  static JsonDocument Parse(std::string_view text, std::string file, ErrorList& errors);
  // Reads and parses the file at `path`; nullopt (and an error) when it cannot be read or parsed.
  static std::optional<JsonDocument> Load(const std::filesystem::path& path, std::string file,
                                          ErrorList& errors);

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  const Json& Root() const { return *_root; }
  const std::string& File() const { return _file; }
  // Line of the value at `pointer`; for a pointer to a value that is not there (a missing field),
  // the line of its nearest enclosing value.
  int Line(std::string_view pointer) const;
  DataError Error(std::string_view pointer, std::string message) const;

 private:
  JsonDocument();

  std::unique_ptr<Json> _root;
  std::string _file;
  std::unordered_map<const Json*, int> _lines;  // value → 1-based line; values never move

  friend class JsonLineHandler;
};

// Extend a JSON pointer by one step (object keys are escaped: '~' → "~0", '/' → "~1").
void AppendPointerKey(std::string& pointer, std::string_view key);
void AppendPointerIndex(std::string& pointer, std::size_t index);

// "a number", "a string", "an object"...: how a value is named in "expected ..., got ..." messages.
const char* JsonKindName(const Json& value);
// A value as quoted in messages, never longer than a line: numbers, booleans and null as written,
// strings cut after 40 bytes, a list of up to 4 of those as "[1,2]", any other array or object as
// "[…]" or "{…}" whatever it holds.
std::string ShortValue(const Json& value);

}  // namespace platform
