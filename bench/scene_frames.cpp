/*
 * Holds the timing loop shared by the scene benchmarks; the allocation scope opens after the
 * warm-up, so first-frame growth is not counted.
 */
#include "bench/scene_frames.h"

#include <cstdint>

#include "bench/alloc_counter.h"

namespace bench {

void MeasureSceneFrames(benchmark::State& state, platform::Scene& scene, int warmUpFrames) {
  for (int i = 0; i < warmUpFrames; ++i) scene.Frame(1.0 / 60.0);
  AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(1.0 / 60.0);
    ++frames;
  }
  // With no timed frames the counter is 0 rather than 0 / 0.
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations.Count()) / static_cast<double>(frames) : 0.0;
}

}  // namespace bench
