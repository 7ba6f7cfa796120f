#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Integers by key, kept in one JSON file ("prefs.json") in the player's data folder:
//   {"format": "slimeline-prefs", "version": 1, "values": {"PlayerMoney": 120, ...}}
// Opening never fails: a missing file means defaults; a corrupt or unreadable one is moved aside
// under a timestamped name (so nothing the player had is lost) and play starts from defaults; a
// folder that cannot be written is reported once and the values live in memory only.
// A value that does not fit an int is never wrapped round: a number beyond the int range is kept
// at the end of the range it passed, a fraction loses its fraction (towards zero), and a value
// that is no number is dropped. Each is logged in one line naming the key and what was done;
// the other values are kept, and a copy of the file as it was is kept aside under the same
// timestamped name as a corrupt one.
class PrefsStore {
 public:
  static constexpr std::string_view FILE_NAME = "prefs.json";
  static constexpr std::string_view FORMAT = "slimeline-prefs";
  static constexpr int VERSION = 1;

  // Values in memory only; Save() does nothing. For tests and tools.
  PrefsStore() = default;
  // Reads `folder`/prefs.json, creating the folder when it is missing, and removes the temporary
  // files of saves that a kill cut short (logged as "prefs.temporary").
  static PrefsStore Open(const std::filesystem::path& folder);

  // A missing key reads as `fallback`.
  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Writes the file when something changed since the last save. False when it could not be
  // written (logged once per kind of failure; the values stay in memory).
  bool Save();
  bool Dirty() const { return _dirty; }
  // Called after each save that landed in the file (not for one that failed or had nothing to
  // write): a browser copies the folder to its lasting storage then.
  std::function<void()> onSaved;
  // Empty for a store in memory only.
  const std::filesystem::path& FilePath() const { return _path; }
  // Where a corrupt file was moved, or a file with values that did not fit was copied, on
  // opening.
  const std::optional<std::filesystem::path>& KeptAside() const { return _keptAside; }

 private:
  void KeepOriginalOfChangedValues(const std::vector<std::string>& changes);

  std::map<std::string, int, std::less<>> _values;
  std::filesystem::path _path;
  std::optional<std::filesystem::path> _keptAside;
  bool _dirty = false;
  // Set when a corrupt file could not be moved aside: writing over it would destroy it.
  bool _writeBlocked = false;
  std::string _lastFailure;
};

// $XDG_DATA_HOME/slimeline, else $HOME/.local/share/slimeline, else ./slimeline-data.
std::filesystem::path DefaultDataFolder();

}  // namespace platform
