#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "game/autoplay/autoplay.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/log.h"

namespace {

// One level played headless from the start button to the end of the road, as autoplay plays it.
// x_realtime: game seconds played per second of real time.
void BM_LevelRun(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = game::GameSession::Open(
        {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
    if (!session) {
      state.SkipWithError("the content does not load");
      break;
    }
    platform::Scene& scene = session->GetScene();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const game::AutoplayReport report = game::RunAutoplay(scene, {.seconds = 300.0});
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += scene.GetClock().TimeAsDouble();
    if (report.result != "finish" && report.result != "win") {
      state.SkipWithError("the level did not reach the finish");
      break;
    }
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
  state.counters["game_seconds"] =
      gameSeconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMillisecond);

}  // namespace
