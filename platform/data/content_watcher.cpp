/*
 * Collects file changes below a folder through inotify and hands them out in batches once they
 * have settled. Open starts a watch on each folder it finds, since inotify does not look into
 * subfolders by itself. Poll drives the rest: it drains the waiting events into _pending, notes
 * the time of the latest, and releases the list after a quiet spell. Without Linux the same
 * methods exist, but Open fails and Poll returns nothing.
 */
#include "platform/data/content_watcher.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace platform {

namespace fs = std::filesystem;

#ifdef __linux__

namespace {

// Editors' swap and backup files: never content.
bool IsScratchFile(const std::string& name) {
  return name.empty() || name.front() == '.' || name.back() == '~' || name.front() == '#' ||
         name.ends_with(".swp") || name.ends_with(".tmp");
}

}  // namespace

ContentWatcher::~ContentWatcher() {
  if (_fd >= 0) ::close(_fd);
}

bool ContentWatcher::Open(const fs::path& root, std::string& error) {
  // Open may be called again. Closing the old descriptor drops its watches, so the folders listed
  // under their numbers must go too.
  if (_fd >= 0) ::close(_fd);
  _folders.clear();
  _pending.clear();
  _root = root;
  // Non-blocking, because ReadEvents reads until nothing is left and would otherwise hang the
  // frame there.
  _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (_fd < 0) {
    error = fmt::format("{}: cannot watch for changes: {}", root.string(), std::strerror(errno));
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    error = fmt::format("{}: cannot watch for changes: not a folder", root.string());
    ::close(_fd);
    _fd = -1;
    return false;
  }
  // The recursive walk below does not visit the root itself.
  Watch(root);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory(ec)) Watch(it->path());
  }
  return true;
}

void ContentWatcher::Watch(const fs::path& folder) {
  const int wd = ::inotify_add_watch(
      _fd, folder.c_str(),
      IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY);
  // A folder that cannot be watched is logged and left out; the others still work.
  if (wd < 0) {
    LogWarning("data.watch", "{}: cannot watch for changes: {}", folder.string(),
               std::strerror(errno));
    return;
  }
  _folders.emplace_back(wd, folder);
}

void ContentWatcher::ReadEvents(double now) {
  // Events are read in place through a cast, so the buffer needs their alignment.
  alignas(inotify_event) std::array<char, std::size_t{16} * 1024> buffer{};
  for (;;) {
    const ssize_t size = ::read(_fd, buffer.data(), buffer.size());
    if (size <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      // Records vary in size: a fixed header, then len bytes of name with padding. Advancing
      // before the checks lets each continue below move on to the next record.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len ? std::string(event->name) : std::string();
      if (IsScratchFile(name)) continue;
      const auto folder = std::find_if(_folders.begin(), _folders.end(),
                                       [&](const auto& f) { return f.first == event->wd; });
      if (folder == _folders.end()) continue;
      const fs::path path = folder->second / name;
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) Watch(path);
      if (event->mask & IN_ISDIR) continue;
      _pending.push_back(path.lexically_relative(_root).generic_string());
      // Each change restarts the wait: with changes at 1.0 and 1.15, Poll hands both out from 1.35
      // on.
      _lastChange = now;
    }
  }
}

#else

ContentWatcher::~ContentWatcher() = default;

bool ContentWatcher::Open(const fs::path& root, std::string& error) {
#ifdef __EMSCRIPTEN__
  error = fmt::format("{}: watching for changes is not available in the browser", root.string());
#else
  error = fmt::format("{}: watching for changes works on Linux only", root.string());
#endif
  return false;
}

void ContentWatcher::ReadEvents(double /*now*/) {}
void ContentWatcher::Watch(const fs::path& /*folder*/) {}

#endif

std::vector<std::string> ContentWatcher::Poll(double now) {
  if (_fd < 0) return {};
  ReadEvents(now);
  // A hair of slack: 1.2 - 1.0 is a little under 0.2 in doubles.
  if (_pending.empty() || now - _lastChange + 1e-9 < SETTLE_SECONDS) return {};
  std::vector<std::string> changed = std::move(_pending);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  _pending.clear();
  // One save can queue the same file several times, and unique drops only neighbours, so sorting
  // comes first.
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

}  // namespace platform
