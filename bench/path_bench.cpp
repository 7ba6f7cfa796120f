/*
 * Times two uses of a Path: rebuilding a tube mesh after all its control points change, and
 * projecting points onto a long road. The mesh benchmark also reports heap allocations per frame,
 * so its vector is reused and its first rebuilds happen before counting starts. The projection
 * benchmark keeps the road fixed and changes only the query.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/scene.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh.h"

namespace {

using namespace platform;

// A body-like path standing up from the origin, swaying with `phase`.
void BodyPoints(std::vector<ControlPoint>& points, float phase) {
  const auto count = points.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Runs from 0 at the foot to 1 at the top, so at least two points are needed: a single one
    // would give 0 / 0.
    const float t = static_cast<float>(i) / static_cast<float>(count - 1);
    ControlPoint& p = points[i];
    // The sideways terms are scaled by t, which pins the foot at the origin while the top, at
    // height 4, sways most.
    p.position = {std::sin(phase + 3.0f * t) * t, 4.0f * t, 0.3f * std::cos(phase) * t * t};
    p.normal = VEC3_FORWARD;
    p.size = 1.0f + 0.3f * std::sin(phase + 6.0f * t);
    p.color = Color::Clear();
  }
}

// What the stretchy body costs every frame: new control points in world space, then the
// two-channel tube rebuilt from them.
void BM_PathMesh(benchmark::State& state) {
  Scene scene;
  Object& body = scene.CreateObject("body");
  body.GetTransform().SetLocalPosition({0, 0, 3});
  Path& path = body.AddComponent<Path>();
  PathMesh& mesh = body.AddComponent<PathMesh>();
  PathMeshDesc desc;
  desc.sides = 16;
  desc.ringsPerSegment = 4;
  desc.ringTurnDegrees = 8.0f;
  desc.radius = 0.5f;
  desc.caps = PathCapStyle::Round;
  desc.usePointColors = false;
  desc.channels[0] = {true, 0.7f, 1.0f, 0};
  desc.channels[1] = {true, 0.0f, 0.7f, 1};
  mesh.SetDesc(desc);
  std::vector<ControlPoint> points(static_cast<std::size_t>(state.range(0)));
  float phase = 0.0f;
  // Three untimed rebuilds let the buffers grow before the allocation scope opens.
  for (int warm = 0; warm < 3; ++warm) {
    BodyPoints(points, phase += 0.016f);
    path.SetPoints(points);
    mesh.Mesh();
  }
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // The phase moves on every frame, so no rebuild gets the same points as the one before.
    BodyPoints(points, phase += 0.016f);
    path.SetPoints(points);
    benchmark::DoNotOptimize(mesh.Mesh().positions.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  state.counters["vertices"] = static_cast<double>(mesh.Mesh().VertexCount());
}
BENCHMARK(BM_PathMesh)->Arg(32)->Unit(benchmark::kMicrosecond);

// A winding road of `points` control points, 5 units apart.
std::vector<ControlPoint> Road(int count) {
  std::vector<ControlPoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float z = 5.0f * static_cast<float>(i);
    points[static_cast<std::size_t>(i)].position = {8.0f * std::sin(0.05f * z), 0.0f, z};
  }
  return points;
}

// One projection of an obstacle onto the road, as an obstacle's hide check makes it.
void BM_Projector(benchmark::State& state) {
  Scene scene;
  Path& road = scene.CreateObject("road").AddComponent<Path>();
  const int count = static_cast<int>(state.range(0));
  road.SetPoints(Road(count));
  // Called once ahead of the loop, so that any work done on first use is not timed.
  road.Curve();
  const float length = 5.0f * static_cast<float>(count - 1);
  std::vector<Vec3> queries;
  for (int i = 0; i < 64; ++i) {
    // Queries sit in the middle of 64 equal stretches: 200 points make a length of 995, so z runs
    // from about 7.8 to 987.2.
    const float z = length * (static_cast<float>(i) + 0.5f) / 64.0f;
    // The second sine shifts the query up to 2.5 sideways off the road's line.
    queries.push_back({8.0f * std::sin(0.05f * z) + 2.5f * std::sin(1.7f * z), 0.5f, z});
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(road.Project(queries[next]).fraction);
    next = (next + 1) % queries.size();
  }
}
BENCHMARK(BM_Projector)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
