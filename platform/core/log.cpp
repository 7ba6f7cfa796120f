/*
 * Sends each log line to a stderr logger and to the LogCapture objects alive at that moment. All
 * of them share one LogState, which holds the threshold, the console switch and the error count. A
 * capture registers itself when constructed and leaves when destroyed, and Log appends straight
 * into its records.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform {

namespace {

// The logging sink is process-wide by nature, like stderr itself.
struct LogState {
  std::shared_ptr<spdlog::logger> console;
  std::vector<LogCapture*> captures;
  LogLevel level = LogLevel::Info;
  bool consoleEnabled = true;
  std::size_t errors = 0;

  LogState() {
    // The _st sink takes no lock, and neither do the capture list and the error count, so logging
    // must stay on one thread at a time.
    console = std::make_shared<spdlog::logger>(
        "slimeline", std::make_shared<spdlog::sinks::stderr_color_sink_st>());
    console->set_pattern("%^[%l]%$ %v");
    // Opens spdlog's own filter fully, leaving LogState::level to decide; its default of info
    // would swallow Debug lines.
    console->set_level(spdlog::level::trace);
  }
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log(LogLevel level, std::string_view id, std::string_view text) {
  LogState& state = State();
  if (level == LogLevel::Error) ++state.errors;
  if (level < state.level) return;
  // The text goes in as an argument, so braces in it are not parsed as a format. The id reaches
  // captures only.
  if (state.consoleEnabled) state.console->log(ToSpdlog(level), "{}", text);
  for (LogCapture* capture : state.captures) {
    capture->_records.push_back(LogRecord{level, std::string(id), std::string(text)});
  }
}

std::size_t ErrorCount() { return State().errors; }

void SetLogLevel(LogLevel level) { State().level = level; }
void SetConsoleLogging(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() { std::erase(State().captures, this); }

bool LogCapture::Has(std::string_view id) const { return Find(id) != nullptr; }

std::size_t LogCapture::Count(std::string_view id) const {
  return static_cast<std::size_t>(std::count_if(_records.begin(), _records.end(),
                                                [id](const LogRecord& r) { return r.id == id; }));
}

// The pointer goes into _records, so a later logged line can invalidate it.
const LogRecord* LogCapture::Find(std::string_view id) const {
  for (const auto& r : _records) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

}  // namespace platform
