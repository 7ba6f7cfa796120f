// The JSON reader of content files: whatever the text, it either gives a document in which every
// value's line and pointer lead back to that value, or errors placed inside the text.

#include <nlohmann/json.hpp>

#include "platform/data/json_depth.h"
#include "platform/data/json_document.h"
#include "platform/input/json_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using platform::Json;

bool WellFormedPointer(std::string_view pointer) {
  if (pointer.empty()) return true;
  if (pointer[0] != '/') return false;
  for (std::size_t i = 0; i < pointer.size(); ++i) {
    if (pointer[i] != '~') continue;
    if (i + 1 >= pointer.size() || (pointer[i + 1] != '0' && pointer[i + 1] != '1')) return false;
  }
  return true;
}

// Every value: its pointer finds it again, its line lies in the text, its short form stays short.
void CheckValues(const platform::JsonDocument& doc, const Json& value, std::string& pointer,
                 int lines) {
  FUZZ_CHECK(&doc.Root().at(Json::json_pointer(pointer)) == &value, pointer);
  const int line = doc.Line(pointer);
  FUZZ_CHECK(line >= 1 && line <= lines, pointer + " at line " + std::to_string(line));
  FUZZ_CHECK(platform::ShortValue(value).size() <= 400, pointer);
  const std::size_t length = pointer.size();
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) {
      platform::AppendPointerKey(pointer, key);
      CheckValues(doc, item, pointer, lines);
      pointer.resize(length);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      platform::AppendPointerIndex(pointer, i);
      CheckValues(doc, value[i], pointer, lines);
      pointer.resize(length);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  const std::string_view text = fuzz::AsText(data, size);
  const int lines = fuzz::LineCount(text);

  platform::ErrorList errors;
  const platform::JsonDocument doc = platform::JsonDocument::Parse(text, "fuzz.json", errors);
  for (const platform::DataError& error : errors.Errors()) {
    FUZZ_CHECK(error.file == "fuzz.json", error.file);
    FUZZ_CHECK(error.line >= 1 && error.line <= lines, platform::FormatError(error));
    FUZZ_CHECK(WellFormedPointer(error.pointer), platform::FormatError(error));
    FUZZ_CHECK(!error.message.empty(), platform::FormatError(error));
  }
  // A syntax error leaves no values; a duplicate key is an error in a document that is kept.
  std::string pointer;
  CheckValues(doc, doc.Root(), pointer, lines);
  if (errors.Empty()) {
    FUZZ_CHECK(!platform::FindTooDeepNesting(text), "a document read deeper than the limit");
  }

  // The scan ahead of the parser, at a depth small inputs reach.
  if (const auto nesting = platform::FindTooDeepNesting(text, 3)) {
    FUZZ_CHECK(nesting->line >= 1 && nesting->line <= lines, nesting->pointer);
    FUZZ_CHECK(WellFormedPointer(nesting->pointer), nesting->pointer);
    if (errors.Empty()) {
      FUZZ_CHECK(doc.Root().contains(Json::json_pointer(nesting->pointer)), nesting->pointer);
      FUZZ_CHECK(doc.Line(nesting->pointer) == nesting->line, nesting->pointer);
    }
  }

  // The reader of input scripts and recordings.
  platform::JsonTextError textError;
  const std::optional<Json> parsed = platform::ParseJsonText(text, textError);
  if (!parsed) {
    FUZZ_CHECK(textError.line >= 1 && textError.line <= lines, textError.message);
    FUZZ_CHECK(!textError.message.empty(), "an error without a message");
  }
  return 0;
}
