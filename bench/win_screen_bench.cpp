#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "bench/alloc_counter.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "game/ui/process_panel.h"
#include "platform/core/log.h"

namespace {

// The game's own win screen from the win to the end of its count-up: 40 coins on the lowest
// stage, so its 30 coins fly and every multiplier step pulses. ms_per_count_up: real time of the
// count-up's 6 game seconds; allocs_per_frame: heap allocations per frame that changed nothing of
// the scene's structure (a coin icon made or destroyed is such a change) and came at least two
// frames after one, since the physics builds a change at its next step.
void BM_WinCountUp(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  constexpr double FRAME = 1.0 / 60.0;
  constexpr int COUNT_UP_FRAMES = 6 * 60;
  constexpr int CATCH_UP_FRAMES = 2;
  double realSeconds = 0.0;
  std::uint64_t quietFrames = 0;
  std::uint64_t quietAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = game::GameSession::Open(
        {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
    game::UIManager* ui = session ? game::UIManager::Default() : nullptr;
    if (!ui || !game::Player::Default() || !game::ProcessPanel::Default()) {
      state.SkipWithError("the content does not load");
      break;
    }
    platform::Scene& scene = session->GetScene();
    ui->SetCurentState(game::UIManager::State::Process);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);
    game::ProcessPanel::Default()->SetMoney(40);
    game::Player::Default()->PlayerWin();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t changes = scene.StructureChanges();
    int quietStreak = 0;
    for (int i = 0; i < COUNT_UP_FRAMES; ++i) {
      const std::uint64_t before = bench::AllocationCount();
      scene.Frame(FRAME);
      const std::uint64_t made = bench::AllocationCount() - before;
      quietStreak = scene.StructureChanges() == changes ? quietStreak + 1 : 0;
      changes = scene.StructureChanges();
      if (quietStreak > CATCH_UP_FRAMES) {
        quietAllocations += made;
        ++quietFrames;
      }
    }
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["ms_per_count_up"] = 1000.0 * realSeconds / runs;
  state.counters["quiet_frames"] = static_cast<double>(quietFrames) / runs;
  state.counters["allocs_per_frame"] =
      quietFrames > 0 ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames)
                      : 0.0;
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_WinCountUp)->Unit(benchmark::kMillisecond);

}  // namespace
