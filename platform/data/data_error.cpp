#include "platform/data/data_error.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

std::string FormatError(const DataError& error) {
  std::string text = error.file;
  text += ':';
  text += std::to_string(error.line);
  text += ": ";
  if (!error.pointer.empty()) {
    text += error.pointer;
    text += ": ";
  }
  text += error.message;
  return text;
}

void ErrorList::Add(DataError error) {
  if (std::find(_errors.begin(), _errors.end(), error) != _errors.end()) return;
  _errors.push_back(std::move(error));
}

void ErrorList::Append(const ErrorList& other) {
  for (const DataError& error : other._errors) Add(error);
}

void ErrorList::SortByPlace() {
  std::stable_sort(_errors.begin(), _errors.end(), [](const DataError& a, const DataError& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
}

std::string ErrorList::ToString() const {
  std::string text;
  for (const DataError& error : _errors) {
    text += FormatError(error);
    text += '\n';
  }
  return text;
}

void ErrorList::Log() const {
  for (const DataError& error : _errors) LogError("data.error", "{}", FormatError(error));
}

}  // namespace platform
