#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; the console stays quiet unless asked for.
  platform::SetConsoleLogging(std::getenv("SLIMELINE_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
