#include "platform/core/assert.h"

#include <cstdlib>

#include "platform/core/log.h"

namespace platform {

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
  // A test or tool may have silenced the console; the last words of the process must be seen.
  SetConsoleLogging(true);
  LogError("core.assert", "{}:{}: {} (failed: {})", file, line, message, condition);
  std::abort();
}

}  // namespace platform
