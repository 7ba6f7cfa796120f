#include "platform/core/scene.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Scene, CreatesObjects) {
  Scene scene;
  Object& o = scene.CreateObject("a");
  EXPECT_EQ(scene.Find("a"), &o);
}

}  // namespace
}  // namespace platform
