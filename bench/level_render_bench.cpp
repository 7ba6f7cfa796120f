#include <benchmark/benchmark.h>

#include <chrono>

#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/path/path_follower.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shipped level whose road opens on a ring of orbiting barriers (level 8).
constexpr int RING_LEVEL = 7;
// Frames of play until the ring fills the view ahead of the runner.
constexpr int FRAMES_TO_THE_RING = 170;

// A real level frame on the software renderer: level 8 with its first ring of orbiting
// barriers turning ahead of the runner, the runner held there (follow speed 0) so every frame
// films the same view. Each iteration is one whole frame: the scene's frame, the render and
// glFinish. fps: frames per second of real time.
void BM_RenderLevelRing(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::string error;
  auto context = platform::OffscreenContext::Create(error);
  if (!context) {
    state.SkipWithError(("no off-screen GL context: " + error).c_str());
    return;
  }
  auto renderer = platform::CreateGlRenderer(
      {.width = width, .height = height, .samples = static_cast<int>(state.range(2))}, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
  game::LevelManager* levels = session ? game::LevelManager::Default() : nullptr;
  if (!levels || static_cast<int>(levels->Levels.size()) <= RING_LEVEL) {
    state.SkipWithError("the content does not load or has no level 8");
    return;
  }
  platform::Scene& scene = session->GetScene();
  levels->SelectLevel(RING_LEVEL, false);
  scene.Frame(1.0 / 60.0);
  game::UIManager* ui = game::UIManager::Default();
  if (!ui || !game::Player::Default()) {
    state.SkipWithError("the level has no runner");
    return;
  }
  ui->SetCurentState(game::UIManager::State::Process);
  platform::RenderWorld::Of(scene).SetScreenSize(width, height);
  for (int i = 0; i < FRAMES_TO_THE_RING; ++i) {
    scene.Frame(1.0 / 60.0);
    if (i + 60 > FRAMES_TO_THE_RING) renderer->Render(scene, nullptr);
  }
  game::Player& runner = *game::Player::Default();
  if (platform::PathFollower* follower = runner.Follower()) follower->SetFollowSpeed(0.0f);
  renderer->Finish();
  double seconds = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
    renderer->Finish();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++frames;
  }
  state.counters["fps"] = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
  state.counters["visible"] = renderer->Stats().visibleRenderers;
  state.counters["triangles"] = static_cast<double>(renderer->Stats().triangles);
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_RenderLevelRing)
    ->ArgNames({"w", "h", "msaa"})
    ->Args({540, 960, 1})
    ->Args({540, 960, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
