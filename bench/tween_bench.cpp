/*
 * Measures the tween system under two loads: a large fixed set of endless tweens, and a steady
 * stream of short ones that start and finish. Both advance the tweens through whole scene frames
 * and open the allocation scope only after warm-up frames.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace {

using namespace platform;

// Live float tweens advancing one frame each: endless yoyos, so none finishes while measured.
void BM_Tweens(benchmark::State& state) {
  Scene scene;
  Tweens& tweens = scene.System<Tweens>();
  const auto count = static_cast<std::size_t>(state.range(0));
  // Sized once and never resized, because each tween's callback keeps a pointer to its own
  // element.
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    float* value = &values[i];
    // Durations run from 0.5 s to 1.499 s, so the tweens do not all turn round in the same frame,
    // and the easing types are dealt out in rotation.
    tweens
        .FloatFromTo(0.0f, 1.0f, 0.5f + 0.001f * static_cast<float>(i % 1000),
                     [value](float v) { *value = v; })
        .SetEase(static_cast<EaseType>(i % EASE_TYPE_COUNT))
        .SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60.0);
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(1.0 / 60.0);
    ++frames;
  }
  benchmark::DoNotOptimize(values.data());
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}
BENCHMARK(BM_Tweens)->Arg(10000)->Unit(benchmark::kMillisecond);

// Short tweens that finish and are replaced all the time, as pickups and panels do.
void BM_TweenChurn(benchmark::State& state) {
  Scene scene;
  Tweens& tweens = scene.System<Tweens>();
  float sink = 0.0f;
  const auto perFrame = static_cast<int>(state.range(0));
  auto startSome = [&] {
    for (int i = 0; i < perFrame; ++i) {
      tweens.FloatFromTo(0.0f, 1.0f, 0.25f, [&sink](float v) { sink = v; });
    }
  };
  // A tween lasts 0.25 s, about 15 frames, so 100 a frame level off at roughly 1,500 live ones.
  // Thirty frames are twice that lifetime, so starts and finishes balance before counting begins.
  for (int i = 0; i < 30; ++i) {
    startSome();
    scene.Frame(1.0 / 60.0);
  }
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    startSome();
    scene.Frame(1.0 / 60.0);
    ++frames;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}
BENCHMARK(BM_TweenChurn)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
