#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_counter.h"
#include "game/body/stretchy_body.h"
#include "game/game_session.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/path/path_mesh.h"

namespace {

// The stretchy body's work in one frame, on the game's own runner (32 body points): every
// point's position and size, the body path replaced, the head anchor and the shirt border set,
// and the two-channel mesh rebuilt as a renderer reads it, while the body sways and stretches.
// With state.range(0) 0 the mesh is left unbuilt: the part of the work that a frame costs when
// nothing draws the body (headless play).
void BM_BodyRebuild(benchmark::State& state) {
  const bool buildMesh = state.range(0) != 0;
  platform::SetConsoleLogging(false);
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
  platform::SetConsoleLogging(true);
  if (!session) {
    state.SkipWithError("the content does not load");
    return;
  }
  platform::Scene& scene = session->GetScene();
  for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60.0);
  game::Player* player = game::Player::Default();
  game::StretchyBody* body =
      player ? player->GetComponentInChildren<game::StretchyBody>() : nullptr;
  if (!body || !body->BodyMesh()) {
    state.SkipWithError("the runner has no stretchy body");
    return;
  }
  game::PartHolder& parts = *player->Parts();
  float phase = 0.0f;
  const auto sway = [&] {
    phase += 1.0f / 60.0f;
    parts.Middle()->SetLocalPosition({0.5f * std::sin(2.0f * phase), 1.5f, 0.0f});
    parts.Head()->SetLocalPosition(
        {1.0f * std::sin(2.0f * phase), 3.0f + 0.5f * std::sin(phase), 0.0f});
  };
  const auto rebuild = [&] {
    body->SetSplinePoints();
    body->SetHeadTransforms();
    body->ShirtBorderProcess();
    if (buildMesh) benchmark::DoNotOptimize(body->BodyMesh()->Mesh().positions.data());
  };
  for (int i = 0; i < 3; ++i) {
    sway();
    rebuild();
  }
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    sway();
    rebuild();
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.Count()) /
                                       static_cast<double>(std::max<std::int64_t>(frames, 1));
  state.counters["body_points"] = static_cast<double>(body->Points().size());
}
BENCHMARK(BM_BodyRebuild)->ArgName("mesh")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
