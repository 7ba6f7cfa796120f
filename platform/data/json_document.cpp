/*
 * Parses JSON into a DOM together with a table from each value's address to its line, then uses
 * that table to place error messages. Load reads a file and passes its text to Parse, where the
 * parser pulls characters through CountingIterator and sends events to JsonLineHandler; the two
 * share a LineCounter. Line and Error later walk a JSON pointer down the DOM and look up the
 * address they reach. The table is only valid while values stay at their addresses, so the tree
 * must not be restructured after parsing. The remaining functions build pointers and describe
 * values for messages.
 */
#include "platform/data/json_document.h"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/data/json_depth.h"

namespace platform {

namespace {

// Counts lines as the parser pulls characters, and remembers the line of the last character that
// was not white space: when a SAX event arrives, that character belongs to the value just read.
struct LineCounter {
  int line = 1;
  // The parser knows that a number has ended only once it has read the character after it. For "7"
  // followed by a newline, `line` is already 2 when the event arrives, while `tokenLine` is still
  // 1.
  int tokenLine = 1;
};

class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator() = default;
  // Copies share one counter, so the count survives the parser taking its iterators by value. The
  // counter must outlive them, and a default-constructed iterator, which has none, must not be
  // advanced.
  CountingIterator(const char* at, LineCounter* counter) : _at(at), _counter(counter) {}

  reference operator*() const { return *_at; }
  CountingIterator& operator++() {
    // The character is counted when it is stepped over, not when it is read, so reading the same
    // position twice does not count a newline twice.
    const char c = *_at;
    if (c == '\n') {
      ++_counter->line;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      _counter->tokenLine = _counter->line;
    }
    ++_at;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return _at == other._at; }

 private:
  const char* _at = nullptr;
  LineCounter* _counter = nullptr;
};

// "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error while ..." →
// "syntax error while ...": the line is reported our own way.
std::string SyntaxMessage(const std::string& what) {
  const std::size_t column = what.find("column ");
  if (column != std::string::npos) {
    const std::size_t colon = what.find(": ", column);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  // Without a column, only the bracketed id is dropped; a message with neither is returned whole.
  const std::size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

// Builds the DOM and the value → line table in one pass. An object's members stay where they
// are made; an array's elements move while it grows, so their lines are filed when it closes.
class JsonLineHandler {
 public:
  JsonLineHandler(JsonDocument& doc, const LineCounter& counter, std::string_view text,
                  ErrorList& errors)
      : _doc(doc), _counter(counter), _text(text), _errors(errors) {}

  // The names below are nlohmann's SAX interface.
  // NOLINTBEGIN(readability-identifier-naming)
  bool null() { return Add(Json(nullptr)) != nullptr; }
  // A handler that returns false stops the parse. Add returns the address of the stored value, so
  // plain values let it go on.
  bool boolean(bool value) { return Add(Json(value)) != nullptr; }
  bool number_integer(Json::number_integer_t value) { return Add(Json(value)) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(Json(value)) != nullptr; }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return Add(Json(value)) != nullptr;
  }
  bool string(Json::string_t& value) { return Add(Json(std::move(value))) != nullptr; }
  // JSON text has no binary values; they belong to the library's binary formats.
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& key) {
    // The parse goes on after this error, so later problems are reported too. In {"a":1,"a":2} the
    // second value replaces the first, and Parse still returns the document; Load refuses it
    // because the error count has grown.
    if (_frames.back().container->contains(key)) {
      std::string pointer = CurrentPointer();
      AppendPointerKey(pointer, key);
      _errors.Add({_doc._file, _counter.tokenLine, pointer, "duplicate key \"" + key + "\""});
    }
    _key = std::move(key);
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // `position` counts the characters read, the offending one included.
    const std::size_t end = std::min(position > 0 ? position - 1 : 0, _text.size());
    const int line = 1 + static_cast<int>(std::count(_text.begin(), _text.begin() + end, '\n'));
    _errors.Add({_doc._file, line, "", SyntaxMessage(e.what())});
    return false;
  }
  // NOLINTEND(readability-identifier-naming)

 private:
  // `container` stays valid while the frame is open: its parent cannot receive another element
  // until this container has closed, so an array parent does not grow in the meantime.
  struct Frame {
    Json* container;
    std::string token;              // this container's key or index in its parent
    std::vector<int> elementLines;  // arrays: the line of each element so far
  };

  // Stores a value as the root, as the next element of the open array or under the last key read,
  // and returns its address for Open to use. Lines of the root and of members are filed at once;
  // an element's line waits in its frame until Close.
  Json* Add(Json value) {
    if (_frames.empty()) {
      *_doc._root = std::move(value);
      _doc._lines[_doc._root.get()] = _counter.tokenLine;
      return _doc._root.get();
    }
    Frame& frame = _frames.back();
    Json& container = *frame.container;
    if (container.is_array()) {
      container.push_back(std::move(value));
      frame.elementLines.push_back(_counter.tokenLine);
      return &container.back();
    }
    Json& slot = container[_key];
    slot = std::move(value);
    _doc._lines[&slot] = _counter.tokenLine;
    return &slot;
  }

  bool Open(Json container) {
    std::string token;
    if (!_frames.empty()) {
      const Json& parent = *_frames.back().container;
      // Must be taken before the container is added: the parent's present size is the index it
      // will get, so in [5,{ the object is "1". A key is copied because keys inside the new
      // container overwrite `_key`.
      token = parent.is_array() ? std::to_string(parent.size()) : _key;
    }
    // With 256 containers open, this one would be the 257th. It has no frame yet, so its own step
    // is added to the pointer by hand. Returning false ends the parse.
    if (_frames.size() >= static_cast<std::size_t>(MAX_JSON_DEPTH)) {
      std::string pointer = CurrentPointer();
      if (_frames.back().container->is_array()) {
        pointer += '/';
        pointer += token;
      } else {
        AppendPointerKey(pointer, token);
      }
      _errors.Add({_doc._file, _counter.tokenLine, std::move(pointer), TooDeepMessage()});
      return false;
    }
    Json* added = Add(std::move(container));
    _frames.push_back({added, std::move(token), {}});
    return true;
  }

  bool Close() {
    Frame& frame = _frames.back();
    if (frame.container->is_array()) {
      // The array is complete, so its elements have their final addresses. In [[1],[2]] the line
      // of 1 is filed when the first inner array closes; if the outer array then grows, the inner
      // array moves but its element storage does not.
      for (std::size_t i = 0; i < frame.elementLines.size(); ++i) {
        _doc._lines[&(*frame.container)[i]] = frame.elementLines[i];
      }
    }
    _frames.pop_back();
    return true;
  }

  std::string CurrentPointer() const {
    std::string pointer;
    // Starts at 1 because the root has the empty pointer. The parent's kind decides whether a
    // token is an index or a key that needs escaping.
    for (std::size_t i = 1; i < _frames.size(); ++i) {
      if (_frames[i - 1].container->is_array()) {
        pointer += '/';
        pointer += _frames[i].token;
      } else {
        AppendPointerKey(pointer, _frames[i].token);
      }
    }
    return pointer;
  }

  JsonDocument& _doc;
  const LineCounter& _counter;
  std::string_view _text;
  ErrorList& _errors;
  std::vector<Frame> _frames;
  std::string _key;
};

// The DOM lives on the heap, so moving a document leaves the addresses in `_lines` valid. The
// moved-from document has no root, and Root() must not be called on it.
JsonDocument::JsonDocument() : _root(std::make_unique<Json>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::Parse(std::string_view text, std::string file, ErrorList& errors) {
  JsonDocument doc;
  doc._file = std::move(file);
  if (const std::optional<int> nul = FindNulByte(text)) {
    errors.Add({doc._file, *nul, "", fmt::format("syntax error: the text {}", NulByteMessage())});
    return doc;
  }
  // About one value per dozen characters in our files.
  doc._lines.reserve(text.size() / 12);
  LineCounter counter;
  JsonLineHandler handler(doc, counter, text, errors);
  // The `true` after the format makes the parser strict: anything but white space or comments
  // after the root value is an error.
  const bool parsed =
      Json::sax_parse(CountingIterator(text.data(), &counter),
                      CountingIterator(text.data() + text.size(), &counter), &handler,
                      nlohmann::detail::input_format_t::json, true, /*ignore_comments=*/true);
  if (!parsed) {
    *doc._root = Json();
    // Replacing the half-built tree destroys the values whose addresses are keys here, so both
    // must be reset together.
    doc._lines.clear();
  }
  return doc;
}

std::optional<JsonDocument> JsonDocument::Load(const std::filesystem::path& path, std::string file,
                                               ErrorList& errors) {
  // A folder opens like a file and reads as nothing, which would pass for a syntax error.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    errors.Add({std::move(file), 0, "", "is a folder, expected a file"});
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.Add({std::move(file), 0, "", "cannot open the file"});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    errors.Add({std::move(file), 0, "", "cannot read the file"});
    return std::nullopt;
  }
  // `errors` may already hold problems from other files, so only growth during this parse counts
  // as failure.
  const std::size_t before = errors.Count();
  JsonDocument doc = Parse(text.str(), std::move(file), errors);
  if (errors.Count() != before) return std::nullopt;
  return doc;
}

// With "/a/b" and no "b" in "a", the walk stops at "a" and gives its line.
int JsonDocument::Line(std::string_view pointer) const {
  // Follow the pointer as far as the document goes; the last value reached holds the line.
  const Json* at = _root.get();
  while (!pointer.empty() && pointer.front() == '/') {
    pointer.remove_prefix(1);
    const std::size_t end = pointer.find('/');
    const std::string_view raw = pointer.substr(0, end);
    pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
    const Json* next = nullptr;
    if (at->is_object()) {
      std::string key;
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '~' && i + 1 < raw.size()) {
          // Undoes the escaping of AppendPointerKey in one pass: "a~1b" becomes "a/b", and "~01"
          // becomes "~1" rather than "/".
          key += raw[i + 1] == '1' ? '/' : '~';
          ++i;
        } else {
          key += raw[i];
        }
      }
      if (const auto found = at->find(key); found != at->end()) next = &*found;
    } else if (at->is_array()) {
      std::size_t index = 0;
      const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), index);
      // The whole step must be a number within the array; "1x" or an index past the end stops the
      // walk at the array.
      if (ec == std::errc() && end == raw.data() + raw.size() && index < at->size()) {
        next = &(*at)[index];
      }
    }
    if (!next) break;
    at = next;
  }
  const auto found = _lines.find(at);
  // After a syntax error the table is empty, so the answer is 1.
  return found == _lines.end() ? 1 : found->second;
}

// The full pointer is kept even when the line comes from an enclosing value, so a missing field is
// still named.
DataError JsonDocument::Error(std::string_view pointer, std::string message) const {
  return DataError{_file, Line(pointer), std::string(pointer), std::move(message)};
}

void AppendPointerKey(std::string& pointer, std::string_view key) {
  pointer += '/';
  // Escaping character by character keeps the added '~' from being escaped again: the key "~1"
  // becomes "~01".
  for (const char c : key) {
    if (c == '~') {
      pointer += "~0";
    } else if (c == '/') {
      pointer += "~1";
    } else {
      pointer += c;
    }
  }
}

void AppendPointerIndex(std::string& pointer, std::size_t index) {
  pointer += '/';
  pointer += std::to_string(index);
}

const char* JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

}  // namespace platform

namespace platform {

std::string ShortValue(const Json& value) {
  // Long enough to recognise a name, short enough for one line.
  constexpr std::size_t MAX_STRING_BYTES = 40;
  switch (value.type()) {
    case Json::value_t::array: {
      // A short list of plain values is shown as written; anything more is only named.
      constexpr std::size_t MAX_SHOWN_ELEMENTS = 4;
      if (value.size() > MAX_SHOWN_ELEMENTS) return "[…]";
      std::string shown = "[";
      for (const Json& element : value) {
        // Refusing nested containers here limits the recursion to one level.
        if (element.is_structured()) return "[…]";
        if (shown.size() > 1) shown += ',';
        shown += ShortValue(element);
      }
      return shown + "]";
    }
    case Json::value_t::object:
      return value.empty() ? "{}" : "{…}";
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      if (text.size() <= MAX_STRING_BYTES) break;
      std::size_t cut = MAX_STRING_BYTES;
      // Cut between characters, not inside one.
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      std::string shown =
          Json(text.substr(0, cut)).dump(-1, ' ', false, Json::error_handler_t::replace);
      // The dumped text ends in a quote, so the ellipsis goes just before it.
      shown.insert(shown.size() - 1, "…");
      return shown;
    }
    default:
      break;
  }
  // With `replace`, invalid UTF-8 is shown as a replacement character; the default handler would
  // throw while a message is being built.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace platform
