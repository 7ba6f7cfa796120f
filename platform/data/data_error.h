#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

// One problem in a content file, located for the designer who has to fix it.
struct DataError {
  std::string file;     // as shown to the designer, e.g. "content/levels/level1.json"
  int line = 0;         // 1-based; 0 when the file could not be read at all
  std::string pointer;  // JSON pointer of the value at fault ("" for the whole document)
  std::string message;  // what was expected

  friend bool operator==(const DataError&, const DataError&) = default;
};

// "file:line: /json/pointer: message" (the pointer part is left out for the whole document).
std::string FormatError(const DataError& error);

// Every error found while loading, in the order found. A load that adds any has failed.
// Past MAX_SHOWN_PER_FILE errors in one file the rest are only counted: a designer fixes the
// first ones, and a broken generated file must not bury the others.
class ErrorList {
 public:
  static constexpr std::size_t MAX_SHOWN_PER_FILE = 100;

  // An error already in the list is not added twice (two references to one broken asset).
  void Add(DataError error);
  void Append(const ErrorList& other);
  // Orders the errors by file, then line, keeping the order of those on one line: reading a JSON
  // object visits its keys alphabetically, a designer reads top to bottom. The errors shown are
  // then each file's first by place.
  void SortByPlace();

  bool Empty() const { return _shown.empty(); }
  // The errors shown: at most MAX_SHOWN_PER_FILE of each file.
  std::size_t Size() const { return _shown.size(); }
  const std::vector<DataError>& Errors() const { return _shown; }
  const DataError& operator[](std::size_t i) const { return _shown[i]; }
  // Every distinct error found, shown or not.
  std::size_t Count() const { return _shown.size() + _hidden.size(); }
  // "… and 5 more errors in content/levels/level1.json", one per file with hidden errors.
  std::vector<std::string> HiddenSummaries() const;
  // One formatted error per line, each file's summary after its last shown error.
  std::string ToString() const;
  // Each line of ToString as its own log line (id "data.error").
  void Log() const;

 private:
  // Shows the error, or hides it when its file already shows the most.
  void Place(DataError error);
  std::vector<std::string> Lines() const;

  std::vector<DataError> _shown;
  std::vector<DataError> _hidden;  // in the order found
  std::unordered_set<std::string> _seen;
  std::unordered_map<std::string, std::size_t> _shownPerFile;
};

}  // namespace platform
