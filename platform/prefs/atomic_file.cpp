#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace platform {
namespace {

std::string SystemError(std::string_view what, const std::filesystem::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : _fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  int Get() const { return _fd; }
  // Closes now so that a failing close (a late write error) can be reported.
  bool Close() {
    const int fd = _fd;
    _fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int _fd;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string TemporaryPrefix(const std::filesystem::path& path) {
  return fmt::format(".{}.tmp-", path.filename().string());
}

// The pid a temporary file of ours is named after: digits as getpid() prints them, no sign and
// no leading zero, within pid_t.
std::optional<pid_t> PidOfTemporary(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

bool IsAlive(pid_t pid) {
  // EPERM: alive, only not ours to signal.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The process id keeps two running copies of the game from writing the same temporary file.
  const std::filesystem::path temporary =
      folder / fmt::format("{}{}", TemporaryPrefix(path), ::getpid());

  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (file.Get() < 0) return SystemError("cannot create", temporary);
  std::string failure;
  if (!WriteAll(file.Get(), contents)) {
    failure = SystemError("cannot write", temporary);
  } else if (::fsync(file.Get()) != 0) {
    failure = SystemError("cannot flush", temporary);
  } else if (!file.Close()) {
    failure = SystemError("cannot close", temporary);
  } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
    failure = SystemError("cannot replace", path);
  }
  if (!failure.empty()) {
    ::unlink(temporary.c_str());
    return failure;
  }

  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0 || ::fsync(directory.Get()) != 0) {
    // The new file is in place; only its survival of a power cut is in doubt.
    return SystemError("cannot flush folder", folder);
  }
  return {};
}

int RemoveStrayTemporaries(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string prefix = TemporaryPrefix(path);
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::optional<pid_t> pid = PidOfTemporary(it->path().filename().string(), prefix);
    if (!pid || *pid == ::getpid() || IsAlive(*pid)) continue;
    // symlink_status looks at the entry itself: a link is left alone, and so is what it points to.
    std::error_code statusError;
    if (!std::filesystem::is_regular_file(it->symlink_status(statusError)) || statusError) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace platform
