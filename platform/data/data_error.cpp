/*
 * Gathers content errors without repeats, limits how many are shown per file, and turns them into
 * text. Add filters out repeats through _seen, then Place files the error under _shown or _hidden
 * by its file's count in _shownPerFile. These four members must stay in step, which is why
 * SortByPlace rebuilds the last three together. ToString and Log both print what Lines puts
 * together.
 */
#include "platform/data/data_error.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/log.h"

namespace platform {

namespace {

// One key per distinct error; the parts are separated by a byte that no file name or pointer
// holds.
std::string Key(const DataError& error) {
  std::string key = error.file;
  key += '\0';
  key += std::to_string(error.line);
  key += '\0';
  key += error.pointer;
  key += '\0';
  key += error.message;
  return key;
}

std::string Summary(std::size_t count, const std::string& file) {
  return "… and " + std::to_string(count) + (count == 1 ? " more error in " : " more errors in ") +
         file;
}

}  // namespace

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
  // Hidden errors are remembered here too, so repeating one does not raise the count of hidden
  // errors.
  if (!_seen.insert(Key(error)).second) return;
  Place(std::move(error));
}

void ErrorList::Place(DataError error) {
  std::size_t& shownOfFile = _shownPerFile[error.file];
  if (shownOfFile < MAX_SHOWN_PER_FILE) {
    ++shownOfFile;
    _shown.push_back(std::move(error));
  } else {
    _hidden.push_back(std::move(error));
  }
}

void ErrorList::Append(const ErrorList& other) {
  // Going through Add applies this list's own limit: 60 errors of a file here and 60 different
  // ones there end as 100 shown and 20 hidden.
  for (const DataError& error : other._shown) Add(error);
  for (const DataError& error : other._hidden) Add(error);
}

void ErrorList::SortByPlace() {
  std::vector<DataError> all = std::move(_shown);
  all.insert(all.end(), std::make_move_iterator(_hidden.begin()),
             std::make_move_iterator(_hidden.end()));
  std::stable_sort(all.begin(), all.end(), [](const DataError& a, const DataError& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  // The counts have to restart with the lists. A file left at 100 would have all its errors hidden
  // below.
  _shown.clear();
  _hidden.clear();
  _shownPerFile.clear();
  // Place, not Add: these errors are all in _seen already, and Add would drop each one.
  for (DataError& error : all) Place(std::move(error));
}

std::vector<std::string> ErrorList::HiddenSummaries() const {
  std::vector<std::string> files;
  std::unordered_map<std::string, std::size_t> counts;
  for (const DataError& error : _hidden) {
    // The first hidden error of a file lists it, so summaries follow the order found and not the
    // map's.
    if (counts[error.file]++ == 0) files.push_back(error.file);
  }
  std::vector<std::string> summaries;
  summaries.reserve(files.size());
  for (const std::string& file : files) summaries.push_back(Summary(counts[file], file));
  return summaries;
}

std::vector<std::string> ErrorList::Lines() const {
  std::unordered_map<std::string, std::size_t> hidden;
  for (const DataError& error : _hidden) ++hidden[error.file];
  std::unordered_map<std::string, std::size_t> lastShown;
  // Later indexes overwrite earlier ones, leaving each file's last. If one file's errors are shown
  // at 0 to 99 and another's at 100, the first file's summary follows index 99.
  for (std::size_t i = 0; i < _shown.size(); ++i) lastShown[_shown[i].file] = i;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < _shown.size(); ++i) {
    lines.push_back(FormatError(_shown[i]));
    const auto count = hidden.find(_shown[i].file);
    if (count != hidden.end() && lastShown[_shown[i].file] == i) {
      lines.push_back(Summary(count->second, _shown[i].file));
    }
  }
  return lines;
}

std::string ErrorList::ToString() const {
  std::string text;
  for (const std::string& line : Lines()) {
    text += line;
    text += '\n';
  }
  return text;
}

void ErrorList::Log() const {
  for (const std::string& line : Lines()) LogError("data.error", "{}", line);
}

}  // namespace platform
