#pragma once

#include <string>
#include <string_view>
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
class ErrorList {
 public:
  // An error already in the list is not added twice (two references to one broken asset).
  void Add(DataError error);
  void Append(const ErrorList& other);
  // Orders the errors by file, then line, keeping the order of those on one line: reading a JSON
  // object visits its keys alphabetically, a designer reads top to bottom.
  void SortByPlace();

  bool Empty() const { return _errors.empty(); }
  std::size_t Size() const { return _errors.size(); }
  const std::vector<DataError>& Errors() const { return _errors; }
  const DataError& operator[](std::size_t i) const { return _errors[i]; }
  // One formatted error per line.
  std::string ToString() const;
  // Each error as its own log line (id "data.error").
  void Log() const;

 private:
  std::vector<DataError> _errors;
};

}  // namespace platform
