/*
 * Measures the cost of a scene frame while many looping animators play one shared clip. ChestLoop
 * builds the clip, and the benchmark creates the chests, starts their animators, runs a few frames
 * unmeasured and then times single frames. It also reports heap allocations per frame, using the
 * counter from the bench library.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/anim/anim_clip.h"
#include "platform/anim/anim_clip_asset.h"
#include "platform/anim/animator.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;

// A lid that swings and a body that hops, looping so that every animator plays while measured.
std::shared_ptr<const AnimClip> ChestLoop() {
  // Each curve ends on the value it starts with, so the loop restarts without a jump. The position
  // curve is already back at zero at 0.6 of the 1.0 length.
  AnimClip clip{.length = 1.0f, .loop = true, .curves = {}};
  clip.curves.push_back({.target = "Lid",
                         .property = AnimProperty::LocalRotation,
                         .keys = {{0.0f, Vec3(0.0f)},
                                  {0.5f, Vec3(-120.0f, 0.0f, 0.0f)},
                                  {0.7f, Vec3(-105.0f, 0.0f, 0.0f)},
                                  {1.0f, Vec3(0.0f)}}});
  clip.curves.push_back(
      {.target = "",
       .property = AnimProperty::LocalPosition,
       .keys = {{0.0f, Vec3(0.0f)}, {0.3f, Vec3(0.0f, 0.3f, 0.0f)}, {0.6f, Vec3(0.0f)}}});
  clip.curves.push_back(
      {.target = "",
       .property = AnimProperty::LocalScale,
       .keys = {{0.0f, Vec3(1.0f)}, {0.5f, Vec3(1.1f, 0.9f, 1.1f)}, {1.0f, Vec3(1.0f)}}});
  return std::make_shared<const AnimClip>(std::move(clip));
}

void BM_AnimatorFrame(benchmark::State& state) {
  Scene scene;
  AnimClipAsset clip(ChestLoop());
  const auto count = static_cast<int>(state.range(0));
  std::vector<Animator*> animators;
  for (int i = 0; i < count; ++i) {
    Object& chest = scene.CreateObject("Chest " + std::to_string(i));
    // The child's name must match the clip's "Lid" target, or the rotation curve would have no lid
    // to turn.
    scene.CreateObject("Lid", &chest.GetTransform());
    Animator& animator = chest.AddComponent<Animator>();
    animator.SetStates({{.name = "Base Layer.Open", .clip = Ref<AnimClipAsset>(clip)}});
    animators.push_back(&animator);
  }
  scene.Frame(1.0 / 60.0);
  // The name has to be the one given to SetStates above.
  for (Animator* animator : animators) animator->Play("Base Layer.Open");
  // Whatever the first frames after Play allocate falls before the scope below starts counting, so
  // the result shows steady playback.
  for (int i = 0; i < 3; ++i) scene.Frame(1.0 / 60.0);
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(1.0 / 60.0);
    ++frames;
  }
  // The scope spans the whole loop, so the total is divided by the frames run: 500 allocations
  // over 250 frames would give 2.
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  state.counters["animators"] = static_cast<double>(count);
}
BENCHMARK(BM_AnimatorFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
