/*
 * Measures two per-frame costs of a scene: components that move objects in a hierarchy, and
 * coroutines that wake once a frame. Each benchmark only builds its scene, then hands it to
 * MeasureSceneFrames, which does the warm-up, the timing and the allocation count.
 */
#include <benchmark/benchmark.h>

#include "bench/scene_frames.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;

class Mover final : public Component {
 protected:
  void OnFrame() override {
    auto& t = GetTransform();
    const float time = GetScene().GetClock().Time();
    // Reading the world position first makes every frame recompute the cached matrices.
    _phase += 0.001f * t.Position().x;
    // Only x swings; y is kept and z is set to zero. The phase carries the world position read
    // above into the next position, so that read has a visible effect.
    t.SetLocalPosition(Vec3(std::sin(time + _phase), t.LocalPosition().y, 0.0f));
  }

 private:
  float _phase = 0.0f;
};

// Objects in a forest of depth 4: each root has 3 children, each of those 3, and so on.
void BuildForest(Scene& scene, int count) {
  std::vector<Transform*> level;
  int made = 0;
  // A full tree has 1 + 3 + 9 + 27 = 40 objects, so 10,000 objects make 250 trees. The inner loops
  // test the count too, so the last tree may stay partial and the total is exact.
  while (made < count) {
    Object& root = scene.CreateObject("root");
    root.AddComponent<Mover>();
    ++made;
    level.assign(1, &root.GetTransform());
    for (int depth = 1; depth < 4 && made < count; ++depth) {
      std::vector<Transform*> next;
      for (Transform* parent : level) {
        for (int c = 0; c < 3 && made < count; ++c) {
          Object& child = scene.CreateObject("child", parent);
          child.AddComponent<Mover>();
          next.push_back(&child.GetTransform());
          ++made;
        }
      }
      level = std::move(next);
    }
  }
}

void BM_SceneFrame(benchmark::State& state) {
  Scene scene;
  BuildForest(scene, static_cast<int>(state.range(0)));
  bench::MeasureSceneFrames(state, scene);
}
BENCHMARK(BM_SceneFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// Runs an endless coroutine: the co_await hands control back after every count, and without it the
// loop would never return.
class Waiter final : public Component {
 public:
  Routine Loop() {
    for (;;) {
      ++resumes;
      co_await NextFrame();
    }
  }
  long resumes = 0;
};

void BM_Routines(benchmark::State& state) {
  Scene scene;
  Object& object = scene.CreateObject("waiters");
  std::vector<Waiter*> waiters;
  for (int i = 0; i < state.range(0); ++i) {
    auto& w = object.AddComponent<Waiter>();
    w.StartRoutine(w.Loop());
  }
  bench::MeasureSceneFrames(state, scene, 1);
}
BENCHMARK(BM_Routines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
