/*
 * Answers the publisher set-up call with a single log line.
 */
#include "platform/services/publisher_services.h"

#include "platform/core/log.h"

namespace platform {

void LoggingPublisherServices::Setup() {
  LogInfo("services.setup", "publisher services: none in this build");
}

}  // namespace platform
