#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/scene.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_mesh.h"
#include "platform/path/path_projector.h"
#include "tests/platform/path/path_test_util.h"

// Every heap allocation of this test program is counted, so that a test can show that a
// stretch of work allocates nothing at all.
namespace {
std::uint64_t allocationCount = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocationCount;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The standard library's temporary buffers come through these; they must pair with free too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocationCount;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
      points[k].position.x = 0.3f * std::sin(0.05f * static_cast<float>(i + k));
    }
    body.SetPoints(points);
    const float border = 0.5f + 0.5f * std::abs(std::sin(0.03f * static_cast<float>(i)));
    mesh.SetClipRange(0, border, 1.0f);
    mesh.SetMaterialIndex(0, border >= 1.0f ? 1 : 0);
    mesh.SetClipRange(1, 0.0f, border);
    sink += static_cast<double>(mesh.Mesh().VertexCount());
    obstacle.GetTransform().SetPosition({std::sin(0.1f * static_cast<float>(i)), 0, 50});
    sink += projector.Percent();
    scene.Frame(1.0 / 60.0);
  };
  for (int i = 0; i < 200; ++i) frame(i);  // long enough to see every border position once

  const std::uint64_t before = allocationCount;
  for (int i = 0; i < 300; ++i) frame(i);
  EXPECT_EQ(allocationCount - before, 0u);
  EXPECT_GT(follower.Percent(), 0.0);
  EXPECT_GT(sink, 0.0);
}

}  // namespace
}  // namespace platform
