#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/data_error.h"
#include "platform/data/json_document.h"

namespace tools::sound {

// A closed interval that a variant draws from; a plain number in the file is min == max.
struct Range {
  double min = 0;
  double max = 0;
};

// Reads the fields of the sound tools' JSON files, adding an error that names the file, the
// line, the field's pointer and what was expected for each one that is missing or wrong. A
// read that fails returns the fallback (or nothing), so that one pass lists every problem.
class JsonFields {
 public:
  JsonFields(const platform::JsonDocument& doc, platform::ErrorList& errors)
      : _doc(doc), _errors(errors) {}

  // The root must be an object with this "format" and version 1.
  bool CheckHeader(std::string_view format);
  // Reports every key of `object` that is not one of `known` ("unknown field ..."): a typo in a
  // field name would otherwise silently leave its default in place.
  void CheckKeys(const platform::Json& object, const std::string& pointer,
                 std::initializer_list<std::string_view> known);

  // A field that must be an object (or array); nullptr when missing (an error if `required`).
  const platform::Json* Object(const platform::Json& parent, const std::string& pointer,
                               std::string_view key, bool required);
  const platform::Json* Array(const platform::Json& parent, const std::string& pointer,
                              std::string_view key, bool required);
  // A number in [min, max]; `fallback` when the field is absent (absent without one is an error).
  double Number(const platform::Json& parent, const std::string& pointer, std::string_view key,
                Range allowed, std::optional<double> fallback, std::string_view unit = "");
  int Integer(const platform::Json& parent, const std::string& pointer, std::string_view key,
              int min, int max, std::optional<int> fallback);
  // A number, or a [min, max] pair, within `allowed`.
  Range RangeOf(const platform::Json& parent, const std::string& pointer, std::string_view key,
                Range allowed, std::optional<Range> fallback, std::string_view unit = "");
  std::string String(const platform::Json& parent, const std::string& pointer, std::string_view key,
                     std::optional<std::string> fallback);

  void Error(const std::string& pointer, std::string message);
  bool Failed() const { return _failed; }

 private:
  const platform::JsonDocument& _doc;
  platform::ErrorList& _errors;
  bool _failed = false;
};

// The whole file, or nullopt and "FILE: cannot be read (reason)".
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& file,
                                        platform::ErrorList& errors);

std::string FieldPointer(const std::string& parent, std::string_view key);
std::string IndexPointer(const std::string& parent, std::size_t index);

// Reads a whole `format` file into a T with `read(fields, root)`: nullopt, with every problem in
// `errors` by place, when the text, its header or any field is wrong.
template <class T, class Read>
std::optional<T> ParseJsonFile(std::string_view text, const std::string& file,
                               std::string_view format, platform::ErrorList& errors, Read read) {
  platform::ErrorList found;
  const platform::JsonDocument doc = platform::JsonDocument::Parse(text, file, found);
  if (!found.Empty()) {
    errors.Append(found);
    return std::nullopt;
  }
  JsonFields fields(doc, found);
  if (!fields.CheckHeader(format)) {
    errors.Append(found);
    return std::nullopt;
  }
  T out = read(fields, doc.Root());
  if (fields.Failed()) {
    found.SortByPlace();
    errors.Append(found);
    return std::nullopt;
  }
  return out;
}

}  // namespace tools::sound
