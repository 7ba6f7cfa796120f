#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/alloc_counter.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace platform;

constexpr int STATIC_COUNT = 500;
constexpr int CHAIN_SEGMENTS = 40;
constexpr int DYNAMIC_PIECES = 30;
constexpr float LAP_RADIUS = 12.0f;
constexpr float LAP_SECONDS = 8.0f;
constexpr float SEGMENT_SPACING = 0.35f;

// Moves one segment of the kinematic chain round a wavy lap through the field, as the runner's
// body moves: in the physics step, by setting its transform.
class ChainSegment final : public Component {
 public:
  ChainSegment(int index, bool breathes) : _index(index), _breathes(breathes) {}

 protected:
  void OnPhysicsStep() override {
    const float time = GetScene().GetClock().Time();
    const float angle =
        2.0f * PI * time / LAP_SECONDS - static_cast<float>(_index) * SEGMENT_SPACING / LAP_RADIUS;
    const float radius = LAP_RADIUS + 1.5f * std::sin(angle * 5.0f);
    const Vec3 position(radius * std::cos(angle), 0.6f, radius * std::sin(angle));
    GetTransform().SetPose(position, AngleAxis(-angle * RAD_TO_DEG, VEC3_UP));
    // The stretchy body's thickness changes all the time.
    if (_breathes) {
      GetComponent<CapsuleCollider>()->SetRadius(0.3f + 0.05f * std::sin(time * 3.0f + angle));
    }
  }

 private:
  int _index;
  bool _breathes;
};

enum class Chain { SegmentBodies, OneBody, OneBreathingBody };

// The static field and the dynamic pieces; the chain either as 40 kinematic bodies or, as the
// runner's stretchy body is built, as one kinematic body whose 40 child colliders move under it.
void BuildField(Scene& scene, Chain chain) {
  Object& ground = scene.CreateObject("ground");
  ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(60.0f, 1.0f, 60.0f));
  // Barriers and pickups scattered over a 40 × 40 field, a quarter of them triggers.
  for (int i = 1; i < STATIC_COUNT; ++i) {
    Object& o = scene.CreateObject("static");
    const float x = static_cast<float>(i % 25) * 1.6f - 19.2f;
    const float z = static_cast<float>(i / 25) * 2.0f - 19.0f;
    o.GetTransform().SetPose(Vec3(x, 0.5f, z), Euler(0.0f, static_cast<float>(i) * 13.0f, 0.0f));
    if (i % 4 == 0) {
      auto& trigger = o.AddComponent<SphereCollider>();
      trigger.SetRadius(0.3f);
      trigger.SetIsTrigger(true);
    } else {
      o.AddComponent<BoxCollider>().SetSize(Vec3(0.4f, 1.0f, 0.2f));
    }
  }
  Transform* runner = nullptr;
  if (chain != Chain::SegmentBodies) {
    Object& root = scene.CreateObject("runner");
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    runner = &root.GetTransform();
  }
  for (int i = 0; i < CHAIN_SEGMENTS; ++i) {
    Object& o = scene.CreateObject("segment", runner);
    o.AddComponent<ChainSegment>(i, chain == Chain::OneBreathingBody);
    if (chain == Chain::SegmentBodies) o.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.2f);
  }
  // Cut pieces lying about on the lap, where the chain keeps knocking them.
  for (int i = 0; i < DYNAMIC_PIECES; ++i) {
    Object& o = scene.CreateObject("piece");
    const float angle = 2.0f * PI * static_cast<float>(i) / DYNAMIC_PIECES;
    o.GetTransform().SetPosition(
        Vec3(LAP_RADIUS * std::cos(angle), 0.4f, LAP_RADIUS * std::sin(angle)));
    o.AddComponent<Rigidbody>().SetMass(0.5f);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.15f);
    capsule.SetHeight(0.6f);
  }
}

// One fixed physics step (one frame of exactly one step) of the busy field.
void RunSteps(benchmark::State& state, Chain chain) {
  Scene scene;
  BuildField(scene, chain);
  // A lap and a bit, so that the pools and buffers have seen the busiest moments.
  for (int i = 0; i < 450; ++i) scene.Frame(Clock::FIXED_STEP);
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(Clock::FIXED_STEP);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

void BM_PhysicsStep(benchmark::State& state) { RunSteps(state, Chain::SegmentBodies); }
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOneChainBody(benchmark::State& state) { RunSteps(state, Chain::OneBody); }
BENCHMARK(BM_PhysicsStepOneChainBody)->Unit(benchmark::kMicrosecond);

// The same, with every segment's radius changing every step.
void BM_PhysicsStepBreathingChainBody(benchmark::State& state) {
  RunSteps(state, Chain::OneBreathingBody);
}
BENCHMARK(BM_PhysicsStepBreathingChainBody)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Moves the runner down the road at a steady speed and sways its parts, in the physics step.
class Runner final : public Component {
 protected:
  void OnPhysicsStep() override {
    const float time = GetScene().GetClock().Time();
    // Back to the start at the end of the road, so that every measured step is on it.
    GetTransform().SetPosition(Vec3(0.0f, 0.0f, std::fmod(10.0f * time, 300.0f)));
    for (std::size_t i = 0; i < GetTransform().ChildCount(); ++i) {
      Transform& part = GetTransform().Child(i);
      const float height = 0.3f * static_cast<float>(i);
      part.SetLocalPosition(Vec3(0.3f * height * std::sin(time * 2.0f), height, 0.0f));
    }
  }
};

// A level as the game has them: a 300 m road with 150 barriers and pickups, one kinematic runner
// with ten colliders on parts that sway under it, and three cut pieces lying about.
void BM_PhysicsStepLevel(benchmark::State& state) {
  Scene scene;
  Object& road = scene.CreateObject("road");
  road.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 150.0f));
  road.AddComponent<BoxCollider>().SetSize(Vec3(6.0f, 1.0f, 300.0f));
  for (int i = 0; i < 150; ++i) {
    Object& o = scene.CreateObject("obstacle");
    o.GetTransform().SetPosition(Vec3(static_cast<float>(i % 5) - 2.0f, 0.5f, 2.0f * i + 5.0f));
    if (i % 3 == 0) {
      auto& pickup = o.AddComponent<SphereCollider>();
      pickup.SetRadius(0.3f);
      pickup.SetIsTrigger(true);
    } else {
      o.AddComponent<BoxCollider>().SetSize(Vec3(0.8f, 1.0f, 0.2f));
    }
  }
  Object& runner = scene.CreateObject("runner");
  runner.AddComponent<Rigidbody>().SetIsKinematic(true);
  runner.AddComponent<Runner>();
  for (int i = 0; i < 10; ++i) {
    Object& part = scene.CreateObject("part", &runner.GetTransform());
    part.AddComponent<SphereCollider>().SetRadius(0.25f);
  }
  for (int i = 0; i < 3; ++i) {
    Object& piece = scene.CreateObject("piece");
    piece.GetTransform().SetPosition(Vec3(2.5f, 0.3f, 20.0f * i + 10.0f));
    piece.AddComponent<Rigidbody>();
    piece.AddComponent<CapsuleCollider>().SetRadius(0.15f);
  }
  for (int i = 0; i < 100; ++i) scene.Frame(Clock::FIXED_STEP);
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(Clock::FIXED_STEP);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
