/*
 * Checks that setting up the publisher service writes one setup record to the log and nothing
 * else.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/publisher_services.h"

namespace platform {
namespace {

TEST(Services, SetupOnlyLogs) {
  LogCapture log;
  Scene scene;
  scene.System<Services>().Publisher().Setup();
  EXPECT_EQ(log.Count("services.setup"), 1u);
  EXPECT_EQ(log.Records().size(), 1u);
}

}  // namespace
}  // namespace platform
