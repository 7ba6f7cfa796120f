#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

// One logged line. `id` names the kind of message ("prefs.corrupt"), so that tests can check
// what was logged without matching the wording.
struct LogRecord {
  LogLevel level;
  std::string id;
  std::string text;
};

// Every line goes through here: to the console sink (spdlog, stderr) and to any listener.
void Log(LogLevel level, std::string_view id, std::string_view text);

template <class... Args>
void LogInfo(std::string_view id, fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Info, id, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogWarning(std::string_view id, fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Warning, id, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void LogError(std::string_view id, fmt::format_string<Args...> format, Args&&... args) {
  Log(LogLevel::Error, id, fmt::format(format, std::forward<Args>(args)...));
}

// Error lines logged since the program started, heard or not: a run that logged one has failed,
// even when it carried on.
std::size_t ErrorCount();

// Lines below this level reach neither the console nor listeners. Info by default.
void SetLogLevel(LogLevel level);
// When false the console sink stays quiet (listeners still hear everything).
void SetConsoleLogging(bool enabled);

// Records every line logged while it exists; for tests.
class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();

  const std::vector<LogRecord>& Records() const { return _records; }
  bool Has(std::string_view id) const;
  std::size_t Count(std::string_view id) const;
  // The first record with this id, or nullptr.
  const LogRecord* Find(std::string_view id) const;

 private:
  std::vector<LogRecord> _records;
  friend void Log(LogLevel level, std::string_view id, std::string_view text);
};

}  // namespace platform
