#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/path/path_follower.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_world.h"
#include "platform/ui/canvas.h"

namespace {

// An off-screen GL context and a renderer of the given size on it; skips the benchmark (and
// gives nothing) when the machine has no GL.
struct OffscreenTarget {
  std::unique_ptr<platform::OffscreenContext> context;
  std::unique_ptr<platform::Renderer> renderer;
};

std::optional<OffscreenTarget> OpenOffscreen(benchmark::State& state, int width, int height,
                                             int samples) {
  std::string error;
  OffscreenTarget target{.context = platform::OffscreenContext::Create(error)};
  if (!target.context) {
    state.SkipWithError(("no off-screen GL context: " + error).c_str());
    return std::nullopt;
  }
  target.renderer =
      platform::CreateGlRenderer({.width = width, .height = height, .samples = samples}, error);
  if (!target.renderer) {
    state.SkipWithError(error.c_str());
    return std::nullopt;
  }
  return target;
}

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
  std::optional<OffscreenTarget> target =
      OpenOffscreen(state, width, height, static_cast<int>(state.range(2)));
  if (!target) return;
  platform::Renderer* renderer = target->renderer.get();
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

// The effects in view: level 1 early on its road, the runner held in place, and every half
// second all of its bursts go off at once (the pickups' sparkles, the chest's shine, the cut's
// splashes, the win's confetti in four colours), drawn with the screens' overlay (the "+1" labels
// and the in-run screen). Bursts come from their systems' fixed pools: allocs_per_frame stays 0.
void BM_RenderLevelBursts(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::optional<OffscreenTarget> target = OpenOffscreen(state, width, height, 1);
  if (!target) return;
  platform::Renderer* renderer = target->renderer.get();
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
  game::LevelManager* levels = session ? game::LevelManager::Default() : nullptr;
  if (!levels || levels->Levels.empty()) {
    state.SkipWithError("the content does not load");
    return;
  }
  platform::Scene& scene = session->GetScene();
  levels->SelectLevel(0, false);
  scene.Frame(1.0 / 60.0);
  game::UIManager* ui = game::UIManager::Default();
  game::Player* runner = game::Player::Default();
  if (!ui || !runner) {
    state.SkipWithError("the level has no runner");
    return;
  }
  ui->SetCurentState(game::UIManager::State::Process);
  platform::RenderWorld::Of(scene).SetScreenSize(width, height);
  platform::Canvas& canvas = scene.System<platform::Canvas>();
  canvas.SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
  if (platform::PathFollower* follower = runner->Follower()) follower->SetFollowSpeed(0.0f);

  // Every burst of the level (the pickups' sparkles, the chest's shine, the runner's splashes and
  // confetti), moved a few metres ahead of the runner.
  std::vector<platform::ParticleSystem*> bursts =
      platform::RenderWorld::Of(scene).ParticleSystems();
  std::erase_if(bursts, [](const platform::ParticleSystem* p) { return p->Desc().looping; });
  const platform::Vec3 ahead = runner->GetTransform().Position() + platform::Vec3(0.0f, 2.0f, 4.0f);
  for (platform::ParticleSystem* burst : bursts) burst->GetTransform().SetPosition(ahead);
  const auto fire = [&bursts] {
    for (platform::ParticleSystem* burst : bursts) burst->Emit(burst->Desc().burstCount);
  };
  for (int i = 0; i < 60; ++i) {
    if (i % 30 == 0) fire();
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, &canvas.DrawList());
  }
  renderer->Finish();
  double seconds = 0.0;
  std::int64_t frames = 0;
  std::uint32_t particles = 0;
  bench::AllocationScope allocations;
  for (auto _ : state) {
    if (frames % 30 == 0) fire();
    const auto start = Clock::now();
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, &canvas.DrawList());
    renderer->Finish();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    particles = std::max(particles, renderer->Stats().particles);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations.Count()) / static_cast<double>(frames) : 0.0;
  state.counters["fps"] = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
  state.counters["bursts"] = static_cast<double>(bursts.size());
  state.counters["peak_particles"] = static_cast<double>(particles);
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_RenderLevelBursts)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
