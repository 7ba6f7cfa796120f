#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/alloc_counter.h"
#include "bench/longest_level.h"
#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/road_singleton.h"
#include "platform/core/log.h"
#include "platform/path/path.h"

namespace {

std::unique_ptr<game::GameSession> OpenSession() {
  return game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
}

// The index of the level with the longest road, or -1 when the content does not load.
int LongestLevel() {
  auto session = OpenSession();
  return session ? bench::LongestLevelIn(*session) : -1;
}

// Heap allocations of the frames that changed nothing of the scene's structure (no object or
// component created, destroyed, switched on or off) and came after frames that changed nothing
// either, since the physics builds what a frame created at its next step: a pickup taken, a
// piece cut or a screen shown may allocate, the frames between them must not. The first frames
// after loading start every object and are not counted.
class QuietFrameAllocations {
 public:
  explicit QuietFrameAllocations(const platform::Scene& scene) : _scene(scene) {}

  void BetweenFrames() {
    const std::uint64_t allocations = bench::AllocationCount();
    const std::uint64_t changes = _scene.StructureChanges();
    _quietStreak = changes == _changes ? _quietStreak + 1 : 0;
    if (_framesSeen >= 2 && _quietStreak > PHYSICS_CATCH_UP_FRAMES) {
      _quietAllocations += allocations - _allocations;
      ++_quietFrames;
    }
    ++_framesSeen;
    _changes = changes;
    _allocations = bench::AllocationCount();
  }

  std::uint64_t QuietFrames() const { return _quietFrames; }
  std::uint64_t QuietAllocations() const { return _quietAllocations; }

 private:
  const platform::Scene& _scene;
  // A change is built into the physics at its next step, which can come two frames later (the
  // physics steps at 50 Hz under 60 Hz frames).
  static constexpr int PHYSICS_CATCH_UP_FRAMES = 2;

  int _framesSeen = 0;
  int _quietStreak = 0;
  std::uint64_t _changes = 0;
  std::uint64_t _allocations = 0;
  std::uint64_t _quietFrames = 0;
  std::uint64_t _quietAllocations = 0;
};

// The longest level, with all its pickups and barriers, played headless from the start button
// up the finish ramp to the win screen, and three seconds on it, as autoplay plays it. x_realtime:
// game seconds played per second of real time; allocs_per_frame: heap allocations per frame that
// changed nothing of the scene's structure; quiet_frames: how many of those there were in one run.
void BM_LevelRun(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  const int level = LongestLevel();
  if (level < 0) {
    state.SkipWithError("the content does not load");
    platform::SetConsoleLogging(true);
    return;
  }
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  std::uint64_t quietFrames = 0;
  std::uint64_t quietAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = OpenSession();
    if (!session) {
      state.SkipWithError("the content does not load");
      break;
    }
    platform::Scene& scene = session->GetScene();
    game::LevelManager::Default()->SelectLevel(level, false);
    QuietFrameAllocations allocations(scene);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const game::AutoplayReport report = game::RunAutoplay(
        scene,
        {.seconds = 300.0, .betweenFrames = [&allocations] { allocations.BetweenFrames(); }});
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += scene.GetClock().TimeAsDouble();
    quietFrames += allocations.QuietFrames();
    quietAllocations += allocations.QuietAllocations();
    if (report.result != "win") {
      state.SkipWithError("the level was not won");
      break;
    }
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
  state.counters["game_seconds"] =
      gameSeconds / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["level"] = level;
  state.counters["quiet_frames"] =
      static_cast<double>(quietFrames) /
      static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["allocs_per_frame"] =
      quietFrames > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames)
                      : 0.0;
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMillisecond);

}  // namespace
