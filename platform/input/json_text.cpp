#include "platform/input/json_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "platform/data/json_depth.h"

namespace platform {
namespace {

using nlohmann::json;

// Takes every value and keeps only the first failure with its place: run again over a text the
// parser refused, to learn where it stopped.
struct FailureFinder {
  std::size_t position = 0;
  std::string message;

  // The parser calls these by its own names.
  // NOLINTBEGIN(readability-identifier-naming)
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
    position = at;
    message = e.what();
    return false;
  }
  // NOLINTEND(readability-identifier-naming)
};

// "[json.exception.out_of_range.406] number overflow ..." without the bracketed id.
std::string WithoutId(const std::string& message) {
  const std::size_t end = message.find("] ");
  return !message.empty() && message.front() == '[' && end != std::string::npos
             ? message.substr(end + 2)
             : message;
}

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, JsonTextError& error) {
  if (const std::optional<int> nul = FindNulByte(text)) {
    error.line = *nul;
    error.message = fmt::format("the text {}", NulByteMessage());
    return std::nullopt;
  }
  // Without exceptions: a throw costs far more than parsing a short line, and recordings are read
  // a line per frame.
  json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded()) return parsed;
  FailureFinder finder;
  json::sax_parse(text, &finder);
  // The position counts the bytes read, the one that failed included.
  const std::size_t failed = std::min(text.size(), finder.position > 0 ? finder.position - 1 : 0);
  error.line = 1 + static_cast<int>(std::count(
                       text.begin(), text.begin() + static_cast<std::ptrdiff_t>(failed), '\n'));
  error.message = finder.message.empty() ? "not valid JSON" : WithoutId(finder.message);
  return std::nullopt;
}

}  // namespace platform
