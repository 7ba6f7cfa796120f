/*
 * Times whole scene frames under two loads: third-person camera rigs tracking a moving object, and
 * a component polling scripted input. Each benchmark fills a local Scene, adds a small component
 * that does work in OnFrame, and passes the scene to bench::MeasureSceneFrames. The scenes share
 * nothing, so either benchmark can run alone.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/scene_frames.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"

namespace {

using namespace platform;

class Runner final : public Component {
 protected:
  void OnFrame() override {
    const float t = GetScene().GetClock().Time();
    // The pose is computed from the clock, not added up per frame: at t = 2 z is 20, and x stays
    // within 3 of the centre.
    GetTransform().SetPose({std::sin(t) * 3.0f, 0.0f, t * 10.0f}, Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
};

// A level's camera work: the live third-person camera with a look-at, and a few on standby.
void BM_CameraRigFrame(benchmark::State& state) {
  Scene scene;
  Object& mainCamera = scene.CreateObject("Main Camera");
  Object& runner = scene.CreateObject("runner");
  runner.AddComponent<Runner>();
  Object& look = scene.CreateObject("look", &runner.GetTransform());
  look.GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  for (int i = 0; i < state.range(0); ++i) {
    Object& rig = scene.CreateObject("rig");
    auto& camera = rig.AddComponent<VirtualCamera>();
    auto& body = rig.AddComponent<ThirdPersonFollow>();
    body.SetShoulderOffset({0.0f, 0.0f, 9.0f});
    body.SetCameraDistance(15.0f + static_cast<float>(i));
    camera.SetFollow(runner);
    camera.SetLookAt(look);
    camera.SetLookAtDamping(0.2f);
    // With four rigs the priorities are 100, 1, 2 and 3, so the first stays highest.
    camera.SetPriority(i == 0 ? 100 : i);
  }
  scene.System<CameraBrain>().SetOutput(mainCamera);
  bench::MeasureSceneFrames(state, scene);
}
BENCHMARK(BM_CameraRigFrame)->Arg(4)->Unit(benchmark::kMicrosecond);

class PointerReader final : public Component {
 protected:
  void OnFrame() override {
    const Input& input = GetScene().System<Input>();
    // The sum carries over between frames and goes to DoNotOptimize, so the compiler cannot drop
    // the input reads.
    _sum += input.Pointer().delta.y + (input.KeyHeld(Key::Left) ? 1.0f : 0.0f);
    benchmark::DoNotOptimize(_sum);
  }

 private:
  float _sum = 0.0f;
};

// Scripted input through a scene: a long drag with taps and key presses along it.
void BM_ScriptedInputFrame(benchmark::State& state) {
  Scene scene;
  InputScript script;
  // The value is in seconds: 36000, far beyond the last key press at 1999 * 0.5 = 999.5.
  const double hours = 10.0 * 3600.0;
  script.Drag(0.0, {270.0f, 900.0f}, {270.0f, 100.0f}, hours);
  for (int i = 0; i < 2000; ++i) {
    script.Press(i * 0.5, Key::Left, 0.25);
  }
  scene.System<Input>().SetSource(std::make_unique<InputScript>(std::move(script)));
  scene.CreateObject("reader").AddComponent<PointerReader>();
  bench::MeasureSceneFrames(state, scene, 1);
}
BENCHMARK(BM_ScriptedInputFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
