#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Tells when files under a folder change (written, created, moved in or removed), for reloading
// content while the game runs. Linux only (inotify); elsewhere Open says it cannot watch.
//
// Editors save in bursts (a temporary file, a rename, a second write), so changes are handed out
// only once none has come for SETTLE_SECONDS: one reload per save.
class ContentWatcher {
 public:
  static constexpr double SETTLE_SECONDS = 0.2;

  ContentWatcher() = default;
  ContentWatcher(const ContentWatcher&) = delete;
  ContentWatcher& operator=(const ContentWatcher&) = delete;
  ~ContentWatcher();

  // Watches `root` and every folder below it (and those made later). On failure `error` says why.
  bool Open(const std::filesystem::path& root, std::string& error);
  bool IsOpen() const { return _fd >= 0; }

  // Never blocks. `now` is a time in seconds that never goes back (the frames' time). Returns the
  // changed files (relative to the root, sorted, each once) once the changes have settled; empty
  // while nothing changed or changes are still coming.
  std::vector<std::string> Poll(double now);

 private:
  void ReadEvents(double now);
  void Watch(const std::filesystem::path& folder);

  int _fd = -1;
  std::filesystem::path _root;
  std::vector<std::pair<int, std::filesystem::path>> _folders;  // watch descriptor, folder
  std::vector<std::string> _pending;
  double _lastChange = 0.0;
};

}  // namespace platform
