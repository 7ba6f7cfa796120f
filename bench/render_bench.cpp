#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "platform/app/demo_scene.h"
#include "platform/core/scene.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_world.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// A level-sized scene: a road of about 20k triangles, 300 obstacle meshes, the body tube
// rebuilt every frame and 200 trail particles, drawn off-screen with shadows and 4× MSAA.
// Real time per iteration is one whole frame including glFinish; cpu_ms is our own share
// (scene frame, culling, batching and GL submission) before waiting for the rasteriser;
// ours_ms leaves the GL calls out (Mesa's software GL shades vertices inside them).
void BM_RenderFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::string error;
  auto context = OffscreenContext::Create(error);
  if (!context) {
    state.SkipWithError(("no off-screen GL context: " + error).c_str());
    return;
  }
  const int samples = static_cast<int>(state.range(2));
  auto renderer = CreateGlRenderer({.width = width, .height = height, .samples = samples}, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  Scene scene;
  BuildDemoScene(scene, {.roadLength = 300.0f,
                         .roadRows = 626,
                         .obstacleCount = 300,
                         .particleMax = 200,
                         .trailRate = 200.0f,
                         .runnerSpeed = 3.0f});
  RenderWorld::Of(scene).SetScreenSize(width, height);
  // Warm up: meshes uploaded, particle pool full, buffers grown.
  for (int i = 0; i < 120; ++i) {
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
  }
  renderer->Finish();
  double cpuSeconds = 0.0;
  double planMs = 0.0;
  double submitMs = 0.0;
  double sceneSeconds = 0.0;
  std::int64_t frames = 0;
  bench::AllocationScope allocations;
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.Frame(1.0 / 60.0);
    sceneSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    renderer->Render(scene, nullptr);
    cpuSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    planMs += renderer->Stats().planMilliseconds;
    submitMs += renderer->Stats().submitMilliseconds;
    renderer->Finish();
    ++frames;
  }
  const RenderStats& stats = renderer->Stats();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  const double n = static_cast<double>(frames);
  state.counters["cpu_ms"] = cpuSeconds * 1000.0 / n;
  // Ours alone: the scene's frame (tube rebuild, particles) and the plan (walk, cull, batch).
  state.counters["ours_ms"] = sceneSeconds * 1000.0 / n + planMs / n;
  state.counters["submit_ms"] = submitMs / n;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["visible"] = stats.visibleRenderers;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["particles"] = stats.particles;
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "msaa"})
    ->Args({540, 960, 1})
    ->Args({540, 960, 4})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
