#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/render/mesh_slicer.h"
#include "platform/render/primitives.h"

namespace {

using namespace platform;

// Cutting a head-sized sphere of about 2,000 triangles, the plane turning a little each time as
// a barrier's would, with the slicer and the two outputs reused.
void BM_MeshSlice(benchmark::State& state) {
  const MeshData sphere = SphereMesh(0.5f, 40, 26);
  MeshSlicer slicer;
  MeshData above;
  MeshData below;
  float angle = 0.0f;
  const auto planeAt = [](float a) {
    return Plane::FromPointNormal({0.0f, 0.1f, 0.0f},
                                  {0.3f * std::sin(a), 1.0f, 0.3f * std::cos(a)});
  };
  // Grow the buffers over a full turn first.
  for (int warm = 0; warm < 64; ++warm) slicer.Slice(sphere, planeAt(angle += 0.1f), above, below);
  bench::AllocationScope allocations;
  std::int64_t slices = 0;
  for (auto _ : state) {
    const SliceResult result = slicer.Slice(sphere, planeAt(angle += 0.1f), above, below);
    benchmark::DoNotOptimize(result.capLoops);
    ++slices;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(slices);
  std::size_t indices = 0;
  for (const auto& sub : sphere.subMeshes) indices += sub.size();
  state.counters["triangles"] = static_cast<double>(indices / 3);
}
BENCHMARK(BM_MeshSlice)->Unit(benchmark::kMicrosecond);

}  // namespace
