#include "platform/prefs/prefs_store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/core/log.h"
#include "platform/data/json_depth.h"
#include "platform/data/json_document.h"
#include "platform/prefs/atomic_file.h"

namespace platform {
namespace {

using Json = nlohmann::json;

struct ReadResult {
  enum class Kind { Missing, Read, Corrupt } kind = Kind::Missing;
  std::map<std::string, int, std::less<>> values;
  std::string problem;
  // What was done to each value that could not be kept as written, one line per key.
  std::vector<std::string> changes;
};

constexpr auto INT_LOWEST = std::numeric_limits<int>::min();
constexpr auto INT_HIGHEST = std::numeric_limits<int>::max();

struct NearestInt {
  int value = 0;
  bool exact = true;
};

// The int nearest to `number` towards zero, or nothing for a value that is no number. A number
// beyond the int range is kept at the end of the range it passed, never wrapped round: a balance
// of 2^64 - 1 stays the largest balance there is, not -1.
std::optional<NearestInt> NearestIntOf(const Json& number) {
  if (number.is_number_unsigned()) {
    const auto read = number.get<std::uint64_t>();
    const auto kept = std::min<std::uint64_t>(read, INT_HIGHEST);
    return NearestInt{static_cast<int>(kept), kept == read};
  }
  if (number.is_number_integer()) {
    const auto read = number.get<std::int64_t>();
    const auto kept = std::clamp<std::int64_t>(read, INT_LOWEST, INT_HIGHEST);
    return NearestInt{static_cast<int>(kept), kept == read};
  }
  if (number.is_number_float()) {
    const auto read = number.get<double>();
    if (std::isnan(read)) return std::nullopt;
    const double kept = std::clamp(std::trunc(read), double{INT_LOWEST}, double{INT_HIGHEST});
    return NearestInt{static_cast<int>(kept), kept == read};
  }
  return std::nullopt;
}

// Reads one stored value into `result`; one that does not fit is noted in its changes.
void ReadValue(const std::string& key, const Json& value, ReadResult& result) {
  const std::optional<NearestInt> nearest = NearestIntOf(value);
  if (!nearest) {
    result.changes.push_back(
        fmt::format("{} {} is not a number, dropped it", key, ShortValue(value)));
    return;
  }
  result.values.emplace(key, nearest->value);
  if (!nearest->exact) {
    result.changes.push_back(
        fmt::format("{} {} does not fit, kept as {}", key, value.dump(), nearest->value));
  }
}

ReadResult Corrupt(std::string problem) {
  ReadResult result;
  result.kind = ReadResult::Kind::Corrupt;
  result.problem = std::move(problem);
  return result;
}

ReadResult ReadPrefsFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return {};
  if (!std::filesystem::is_regular_file(status)) return Corrupt("not a regular file");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return Corrupt("cannot be read");

  if (const std::optional<int> nul = FindNulByte(text.str())) {
    return Corrupt(fmt::format("line {}: {}", *nul, NulByteMessage()));
  }
  if (const auto deep = FindTooDeepNesting(text.str())) {
    return Corrupt(fmt::format("line {}: {}: {}", deep->line, deep->pointer, TooDeepMessage()));
  }
  const Json document = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return Corrupt("is not valid JSON");
  if (!document.is_object()) return Corrupt("expected a JSON object at the top");
  const auto format = document.find("format");
  if (format == document.end() || !format->is_string() ||
      format->get<std::string>() != PrefsStore::FORMAT) {
    return Corrupt("/format: expected \"slimeline-prefs\"");
  }
  const auto version = document.find("version");
  // An unsigned version read as signed would wrap a huge one round to a negative, older one.
  if (version == document.end() || !version->is_number_integer() ||
      (version->is_number_unsigned() && version->get<std::uint64_t>() > PrefsStore::VERSION) ||
      version->get<std::int64_t>() > PrefsStore::VERSION) {
    return Corrupt(fmt::format("/version: expected an integer up to {}", PrefsStore::VERSION));
  }
  const auto values = document.find("values");
  if (values == document.end() || !values->is_object()) {
    return Corrupt("/values: expected an object of integers");
  }
  ReadResult result;
  result.kind = ReadResult::Kind::Read;
  for (const auto& [key, value] : values->items()) ReadValue(key, value, result);
  return result;
}

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

enum class Aside { Move, Copy };

// Moves or copies the file to "<name>.corrupt-<timestamp>[-n]", never over an earlier one.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, Aside how) {
  const std::string stem = path.string() + ".corrupt-" + Timestamp();
  for (int n = 0; n < 100; ++n) {
    std::filesystem::path target = n == 0 ? stem : fmt::format("{}-{}", stem, n);
    std::error_code error;
    if (std::filesystem::exists(target, error)) continue;
    if (how == Aside::Move) {
      std::filesystem::rename(path, target, error);
    } else {
      std::filesystem::copy_file(path, target, error);
    }
    if (!error) return target;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

PrefsStore PrefsStore::Open(const std::filesystem::path& folder) {
  PrefsStore store;
  store._path = folder / FILE_NAME;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    LogWarning("prefs.folder", "cannot create the data folder {}: {}; progress will not be saved",
               folder.string(), error.message());
  }

  // A save cut short by a kill leaves its temporary file behind; nothing else ever removes it.
  if (const int removed = RemoveStrayTemporaries(store._path); removed > 0) {
    LogInfo("prefs.temporary", "{}: removed {} temporary {} left by saves that were cut short",
            folder.string(), removed, removed == 1 ? "file" : "files");
  }

  ReadResult read = ReadPrefsFile(store._path);
  switch (read.kind) {
    case ReadResult::Kind::Missing:
      break;
    case ReadResult::Kind::Read:
      store._values = std::move(read.values);
      if (!read.changes.empty()) store.KeepOriginalOfChangedValues(read.changes);
      break;
    case ReadResult::Kind::Corrupt:
      store._keptAside = KeepAside(store._path, Aside::Move);
      if (store._keptAside) {
        LogWarning("prefs.corrupt", "{}: {}; kept it as {} and started from defaults",
                   store._path.string(), read.problem, store._keptAside->string());
      } else {
        store._writeBlocked = true;
        LogWarning("prefs.corrupt",
                   "{}: {}; could not move it aside, so it is left untouched and progress will "
                   "not be saved",
                   store._path.string(), read.problem);
      }
      break;
  }
  return store;
}

void PrefsStore::KeepOriginalOfChangedValues(const std::vector<std::string>& changes) {
  // A copy, so that the file stays whole on disk until the fresh one replaces it.
  _keptAside = KeepAside(_path, Aside::Copy);
  if (!_keptAside) _writeBlocked = true;
  for (const std::string& change : changes) {
    if (_keptAside) {
      LogWarning("prefs.value", "{}: {}; the file as it was is kept as {}", _path.string(), change,
                 _keptAside->string());
    } else {
      LogWarning("prefs.value",
                 "{}: {}; could not keep the file aside, so it is left untouched and progress "
                 "will not be saved",
                 _path.string(), change);
    }
  }
  // The values as read are written back at the next save.
  _dirty = true;
}

int PrefsStore::GetInt(std::string_view key, int fallback) const {
  const auto found = _values.find(key);
  return found == _values.end() ? fallback : found->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  const auto found = _values.find(key);
  if (found != _values.end() && found->second == value) return;
  _values.insert_or_assign(std::string(key), value);
  _dirty = true;
}

bool PrefsStore::HasKey(std::string_view key) const { return _values.contains(key); }

void PrefsStore::DeleteKey(std::string_view key) {
  const auto found = _values.find(key);
  if (found == _values.end()) return;
  _values.erase(found);
  _dirty = true;
}

bool PrefsStore::Save() {
  if (!_dirty) return true;
  if (_path.empty()) {
    _dirty = false;
    return true;
  }
  if (_writeBlocked) return false;
  Json document = {{"format", FORMAT}, {"version", VERSION}, {"values", Json::object()}};
  for (const auto& [key, value] : _values) document["values"][key] = value;
  // A folder that could not be made at opening (or was removed since) may be possible now; when
  // it is not, the write below says why.
  std::error_code folderError;
  std::filesystem::create_directories(_path.parent_path(), folderError);
  const std::string failure = WriteFileAtomically(_path, document.dump(2) + "\n");
  if (!failure.empty()) {
    // A read-only folder fails the same way every frame: say it once.
    if (failure != _lastFailure) {
      LogWarning("prefs.write", "cannot save progress: {}; play goes on", failure);
      _lastFailure = failure;
    }
    return false;
  }
  _lastFailure.clear();
  _dirty = false;
  if (onSaved) onSaved();
  return true;
}

std::filesystem::path DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "slimeline";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local/share/slimeline";
  return std::filesystem::current_path() / "slimeline-data";
}

}  // namespace platform
