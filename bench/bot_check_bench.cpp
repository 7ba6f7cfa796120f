#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "bench/longest_level.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/road_singleton.h"
#include "platform/core/log.h"
#include "platform/path/path.h"
#include "tools/level_tool/check.h"

namespace {

constexpr int RUNS = 100;

// CPU seconds the finished worker processes used so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

const platform::ContentSearch CONTENT{.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR};

// The index of the level with the longest road (the slowest to check), or -1 when the content
// does not load.
int LongestLevel() {
  auto session = game::GameSession::Open({.content = CONTENT, .keepPrefsInMemory = true});
  return session ? bench::LongestLevelIn(*session) : -1;
}

// A hundred bot runs of the longest level, half at full skill and half at the lowest, across
// seeds, played as `slimeline-tool check` plays them: one worker process per core. The time is
// the wall time of the hundred; runs_per_second_per_core is what one core gets through, and
// cpu_ms_per_run a run's own CPU time (which the machine's other load does not inflate).
void BM_BotCheck(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  const int level = LongestLevel();
  if (level < 0) {
    state.SkipWithError("the content does not load");
    platform::SetConsoleLogging(true);
    return;
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  int wins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<tools::CheckRun> runs;
    runs.reserve(RUNS);
    for (int i = 0; i < RUNS; ++i) {
      runs.push_back({.level = level,
                      .skill = i % 2 == 0 ? 1.0f : 0.0f,
                      .seed = static_cast<std::uint64_t>(i / 2 + 1)});
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ChildrenCpuSeconds();
    std::string error;
    if (!tools::PlayRuns(CONTENT, runs, cores, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ChildrenCpuSeconds() - cpuBefore;
    wins += static_cast<int>(std::count_if(runs.begin(), runs.end(),
                                           [](const tools::CheckRun& run) { return run.won; }));
  }
  const double iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["runs"] = RUNS;
  state.counters["cores"] = cores;
  state.counters["level"] = level;
  state.counters["wins"] = wins / iterations;
  state.counters["runs_per_second_per_core"] =
      wallSeconds > 0.0 ? RUNS * iterations / wallSeconds / cores : 0.0;
  state.counters["cpu_ms_per_run"] = cpuSeconds * 1000.0 / (RUNS * iterations);
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_BotCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
