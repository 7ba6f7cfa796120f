/*
 * Drives a stretchy body through a swaying, stretching motion and checks that, after 120 warm-up
 * frames in which buffers may still grow, another 180 frames allocate nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "bench/alloc_counter.h"
#include "game/body/stretchy_body.h"
#include "platform/path/path_mesh.h"
#include "tests/game/body/body_test_support.h"

namespace game {
namespace {

TEST(BodyAllocations, SteadyFramesAllocateNothing) {
  test::BodyGame game(31);
  ASSERT_TRUE(game.Load()) << game.game.errors;
  StretchyBody& body = *game.Body();
  double sink = 0.0;
  // The body swaying and stretching, its mesh read as a renderer would, a swell under way.
  const auto frame = [&](int i) {
    const float t = 0.05f * static_cast<float>(i);
    game.SetParts(platform::Vec3(0.0f), platform::Vec3(0.6f * std::sin(t), 1.5f, 0.0f),
                  platform::Vec3(1.2f * std::sin(t), 3.0f + std::sin(0.7f * t), 0.0f));
    game.game.Frames(1);
    sink += static_cast<double>(body.BodyMesh()->Mesh().VertexCount());
  };
  for (int i = 0; i < 120; ++i) frame(i);
  const bench::AllocationScope allocations;
  // A counter that never counts would also give the zero expected below, so it must have counted
  // something by now.
  ASSERT_GT(bench::AllocationCount(), 0u) << "the counter sees the allocations of loading";
  for (int i = 120; i < 300; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0u);
  // Using the sum keeps the mesh reads from being dropped as unused work.
  EXPECT_GT(sink, 0.0);
}

}  // namespace
}  // namespace game
