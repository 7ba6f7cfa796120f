/*
 * Runs a small scene until its buffers have settled, then counts allocations over 300 more frames
 * and expects none. One lambda drives both phases, so the measured frames do the same work as the
 * warm-up.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "bench/alloc_counter.h"
#include "platform/core/scene.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_mesh.h"
#include "platform/path/path_projector.h"
#include "tests/platform/path/path_test_util.h"

namespace platform {
namespace {

using testing_path::Line;

TEST(PathAllocations, SteadyFramesAllocateNothing) {
  // The body's work every frame (new points, the mesh rebuilt, its border moving), a runner
  // following the road and an obstacle projecting onto it, over the real scene's frames.
  Scene scene;
  Object& bodyObject = scene.CreateObject("body");
  Path& body = bodyObject.AddComponent<Path>();
  PathMesh& mesh = bodyObject.AddComponent<PathMesh>();
  Path& road = scene.CreateObject("road").AddComponent<Path>();
  road.SetPoints(Line({0, 0, 0}, {0, 0, 200}, 41));
  Object& runner = scene.CreateObject("runner");
  PathFollower& follower = runner.AddComponent<PathFollower>();
  follower.SetPath(&road);
  follower.SetFollowSpeed(8.0f);
  Object& obstacle = scene.CreateObject("obstacle");
  obstacle.GetTransform().SetPosition({1, 0, 50});
  PathProjector& projector = obstacle.AddComponent<PathProjector>();
  projector.SetPath(&road);

  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 4, 0}, 11);
  double sink = 0.0;
  const auto frame = [&](int i) {
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The points sway but their number stays at 11, so the body's point count never grows.
      points[k].position.x = 0.3f * std::sin(0.05f * static_cast<float>(i + k));
    }
    body.SetPoints(points);
    // The border swings between 0.5 and 1; the two clip ranges meet at it, covering 0 to 1
    // together.
    const float border = 0.5f + 0.5f * std::abs(std::sin(0.03f * static_cast<float>(i)));
    mesh.SetClipRange(0, border, 1.0f);
    mesh.SetMaterialIndex(0, border >= 1.0f ? 1 : 0);
    mesh.SetClipRange(1, 0.0f, border);
    sink += static_cast<double>(mesh.Mesh().VertexCount());
    obstacle.GetTransform().SetPosition({std::sin(0.1f * static_cast<float>(i)), 0, 50});
    sink += projector.Percent();
    scene.Frame(1.0 / 60.0);
  };
  // The border repeats about every π / 0.03 ≈ 105 frames, so 200 cover its whole swing.
  for (int i = 0; i < 200; ++i) frame(i);  // long enough to see every border position once

  // Must be created after the warm-up, whose allocations are allowed.
  const bench::AllocationScope allocations;
  for (int i = 0; i < 300; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0u);
  // Shows that the runner really moved, so a count of zero doesn't come from an idle scene.
  EXPECT_GT(follower.Percent(), 0.0);
  EXPECT_GT(sink, 0.0);
}

}  // namespace
}  // namespace platform
