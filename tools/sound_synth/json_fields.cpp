#include "tools/sound_synth/json_fields.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tools::sound {
namespace {

// Gives the interval as it appears in messages: 0.05 and 0.95 without a unit become "0.05 to
// 0.95", and a unit follows after one space.
std::string Bounds(Range allowed, std::string_view unit) {
  return fmt::format("{} to {}{}{}", allowed.min, allowed.max, unit.empty() ? "" : " ", unit);
}

}  // namespace

// `path` is what gets opened, while `file` is only the name shown in the error. An empty file is
// not an error: inserting nothing sets the fail bit on `text`, not on `in`, so the result is an
// empty string.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& file,
                                        platform::ErrorList& errors) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    errors.Add({.file = file,
                .line = 0,
                .pointer = "",
                .message = fmt::format("cannot be read ({})", std::strerror(errno))});
    return std::nullopt;
  }
  return text.str();
}

// Works on a copy, so one parent pointer serves for many fields: "/sounds/0" and "name" give
// "/sounds/0/name".
std::string FieldPointer(const std::string& parent, std::string_view key) {
  std::string pointer = parent;
  platform::AppendPointerKey(pointer, key);
  return pointer;
}

std::string IndexPointer(const std::string& parent, std::size_t index) {
  std::string pointer = parent;
  platform::AppendPointerIndex(pointer, index);
  return pointer;
}

// Report problems through here rather than by adding to `_errors` directly: otherwise Failed()
// stays false and ParseJsonFile returns the value as good.
void JsonFields::Error(const std::string& pointer, std::string message) {
  _failed = true;
  _errors.Add(_doc.Error(pointer, std::move(message)));
}

// A wrong root or format ends the check at once, since the remaining fields would then mean
// nothing. The result also counts errors reported earlier on this object, so call it first.
bool JsonFields::CheckHeader(std::string_view format) {
  const platform::Json& root = _doc.Root();
  if (!root.is_object()) {
    Error("", fmt::format("expected an object, got {}", platform::JsonKindName(root)));
    return false;
  }
  const auto found = root.find("format");
  if (found == root.end() || !found->is_string() ||
      found->get_ref<const std::string&>() != format) {
    // A missing field has no place of its own, so the error points at the root; a wrong value is
    // pointed at directly.
    Error(found == root.end() ? "" : "/format",
          fmt::format(
              "expected \"format\": \"{}\"{}", format,
              found == root.end() ? "" : fmt::format(", got {}", platform::ShortValue(*found))));
    return false;
  }
  // With 1 as both minimum and maximum and no fallback, a missing version is an error just like a
  // different one.
  Integer(root, "", "version", 1, 1, std::nullopt);
  return !_failed;
}

void JsonFields::CheckKeys(const platform::Json& object, const std::string& pointer,
                           std::initializer_list<std::string_view> known) {
  // One error per unknown key, and the loop goes on, so several typos show up in a single pass.
  for (const auto& [key, value] : object.items()) {
    bool isKnown = false;
    for (std::string_view name : known) isKnown = isKnown || name == key;
    if (isKnown) continue;
    std::string names;
    for (std::string_view name : known)
      names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
    Error(FieldPointer(pointer, key), fmt::format("unknown field (expected one of {})", names));
  }
}

// `required` matters only when the key is absent; a value of another kind is an error even for an
// optional field. The returned pointer refers into `parent`, so it must not outlive the document.
const platform::Json* JsonFields::Object(const platform::Json& parent, const std::string& pointer,
                                         std::string_view key, bool required) {
  const auto found = parent.find(key);
  if (found == parent.end()) {
    if (required) Error(FieldPointer(pointer, key), "missing; expected an object");
    return nullptr;
  }
  if (!found->is_object()) {
    Error(FieldPointer(pointer, key),
          fmt::format("expected an object, got {}", platform::JsonKindName(*found)));
    return nullptr;
  }
  return &*found;
}

const platform::Json* JsonFields::Array(const platform::Json& parent, const std::string& pointer,
                                        std::string_view key, bool required) {
  const auto found = parent.find(key);
  if (found == parent.end()) {
    if (required) Error(FieldPointer(pointer, key), "missing; expected an array");
    return nullptr;
  }
  if (!found->is_array()) {
    Error(FieldPointer(pointer, key),
          fmt::format("expected an array, got {}", platform::JsonKindName(*found)));
    return nullptr;
  }
  return &*found;
}

// Both ends of `allowed` are accepted. An absent field with a fallback is silent, and the fallback
// itself is not checked against `allowed`.
double JsonFields::Number(const platform::Json& parent, const std::string& pointer,
                          std::string_view key, Range allowed, std::optional<double> fallback,
                          std::string_view unit) {
  const auto found = parent.find(key);
  const std::string field = FieldPointer(pointer, key);
  if (found == parent.end()) {
    if (fallback) return *fallback;
    Error(field, fmt::format("missing; expected a number from {}", Bounds(allowed, unit)));
    // Without a fallback the lower bound stands in, so that the caller's later steps see a number
    // in range.
    return allowed.min;
  }
  // The kind is tested first because get<double>() throws on a value that is not a number.
  if (!found->is_number() || !std::isfinite(found->get<double>()) ||
      found->get<double>() < allowed.min || found->get<double>() > allowed.max) {
    Error(field, fmt::format("expected a number from {}, got {}", Bounds(allowed, unit),
                             platform::ShortValue(*found)));
    return fallback.value_or(allowed.min);
  }
  return found->get<double>();
}

int JsonFields::Integer(const platform::Json& parent, const std::string& pointer,
                        std::string_view key, int min, int max, std::optional<int> fallback) {
  const auto found = parent.find(key);
  const std::string field = FieldPointer(pointer, key);
  if (found == parent.end()) {
    if (fallback) return *fallback;
    Error(field, fmt::format("missing; expected a whole number from {} to {}", min, max));
    return min;
  }
  // is_number_integer is false for 3.0, so whole numbers must be written without a fraction. The
  // comparison uses long long, so 3000000000 is refused here instead of being cut down by the cast
  // to int below.
  if (!found->is_number_integer() || found->get<long long>() < min ||
      found->get<long long>() > max) {
    Error(field, fmt::format("expected a whole number from {} to {}, got {}", min, max,
                             platform::ShortValue(*found)));
    return fallback.value_or(min);
  }
  return static_cast<int>(found->get<long long>());
}

// A plain 3 gives {3, 3} and [1, 2] gives {1, 2}; a pair of equal numbers is fine. An array of
// another length, or with one element outside `allowed`, gets the general error at the end.
Range JsonFields::RangeOf(const platform::Json& parent, const std::string& pointer,
                          std::string_view key, Range allowed, std::optional<Range> fallback,
                          std::string_view unit) {
  const auto found = parent.find(key);
  const std::string field = FieldPointer(pointer, key);
  const std::string expected =
      fmt::format("a number or a [min, max] pair from {}", Bounds(allowed, unit));
  if (found == parent.end()) {
    if (fallback) return *fallback;
    Error(field, fmt::format("missing; expected {}", expected));
    return {allowed.min, allowed.min};
  }
  auto inside = [&](const platform::Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= allowed.min &&
           v.get<double>() <= allowed.max;
  };
  if (inside(*found)) return {found->get<double>(), found->get<double>()};
  if (found->is_array() && found->size() == 2 && inside((*found)[0]) && inside((*found)[1])) {
    const Range range{(*found)[0].get<double>(), (*found)[1].get<double>()};
    if (range.min <= range.max) return range;
    Error(field, fmt::format("expected min <= max, got {}", platform::ShortValue(*found)));
    // The reversed pair is swapped back, so [2, 1] is reported but returned as {1, 2}: callers can
    // count on min <= max even after an error.
    return {range.max, range.min};
  }
  Error(field, fmt::format("expected {}, got {}", expected, platform::ShortValue(*found)));
  return fallback.value_or(Range{allowed.min, allowed.min});
}

// Checks the kind only: an empty string passes, so rules about the content are up to the caller.
std::string JsonFields::String(const platform::Json& parent, const std::string& pointer,
                               std::string_view key, std::optional<std::string> fallback) {
  const auto found = parent.find(key);
  const std::string field = FieldPointer(pointer, key);
  if (found == parent.end()) {
    if (fallback) return *fallback;
    Error(field, "missing; expected a string");
    return "";
  }
  if (!found->is_string()) {
    Error(field, fmt::format("expected a string, got {}", platform::ShortValue(*found)));
    return fallback.value_or("");
  }
  return found->get<std::string>();
}

}  // namespace tools::sound
