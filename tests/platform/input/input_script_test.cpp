/*
 * Plays InputScripts through a scene at 60 frames a second and checks what game code sees in each
 * frame. Rig gives the script to the scene's Input system and adds a probe, whose OnFrame copies
 * the input; Run advances the scene, and the test then looks into the probe's list. Index i holds
 * the frame that ends at (i + 1) / 60 s, so an action at time t shows at index t * 60 - 1 while
 * the clock is not paused. Further tests cover a paused clock, a system that runs before Input,
 * and times that are refused.
 */
#include "platform/input/input_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Writes down what the game sees of the input in every frame.
class InputProbe final : public Component {
 public:
  std::vector<InputFrame> frames;
  std::vector<float> times;

 protected:
  void OnFrame() override {
    frames.push_back(GetScene().System<Input>().Frame());
    times.push_back(GetScene().GetClock().Time());
  }
};

// A scene driven by one script. The two pointers do not own anything: the probe belongs to the
// scene and the script to its Input, so both are valid as long as the Rig is.
struct Rig {
  Scene scene;
  InputProbe* probe = nullptr;
  InputScript* script = nullptr;

  explicit Rig(InputScript s) {
    auto owned = std::make_unique<InputScript>(std::move(s));
    // Taken before the move below, which leaves owned empty. The script itself stays at the same
    // address.
    script = owned.get();
    scene.System<Input>().SetSource(std::move(owned));
    probe = &scene.CreateObject("probe").AddComponent<InputProbe>();
  }
  // Carries on from the frames already run, so a test can change the scene between two calls.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
  }
};

// Takes a plain function pointer, so a lambda passed here cannot capture anything.
int CountFrames(const std::vector<InputFrame>& frames, bool (*what)(const InputFrame&)) {
  int n = 0;
  for (const InputFrame& f : frames) n += what(f) ? 1 : 0;
  return n;
}

TEST(InputScript, ADragGivesEqualDeltasEveryFrameAndEndsExactlyOnItsPoint) {
  // 120 px in one second: 2 px in each of 60 frames.
  InputScript script;
  script.Drag(0.5, {270, 800}, {270, 680}, 1.0);
  Rig rig(std::move(script));
  rig.Run(120);

  const auto& frames = rig.probe->frames;
  ASSERT_EQ(frames.size(), 120u);
  // Frame 30 is the first whose time reaches 0.5 s.
  const InputFrame& press = frames[29];
  EXPECT_TRUE(press.pointer.wentDown);
  EXPECT_EQ(press.pointer.position, Vec2(270, 800));
  EXPECT_EQ(press.pointer.delta, Vec2(0, 0));
  float sum = 0.0f;
  // Indexes 30 to 89 are the 60 moves after the press. The last one is at 1.5 s, where the final
  // move and the release share a frame, hence the check for down or wentUp.
  for (int i = 30; i < 90; ++i) {
    EXPECT_TRUE(frames[i].pointer.down || frames[i].pointer.wentUp) << "frame " << i;
    EXPECT_NEAR(frames[i].pointer.delta.y, -2.0f, 1e-3f) << "frame " << i;
    EXPECT_EQ(frames[i].pointer.delta.x, 0.0f);
    sum += frames[i].pointer.delta.y;
  }
  EXPECT_NEAR(sum, -120.0f, 1e-3f);
  EXPECT_TRUE(frames[89].pointer.wentUp);
  EXPECT_EQ(frames[89].pointer.position, Vec2(270, 680));
  EXPECT_EQ(CountFrames(frames, [](const InputFrame& f) { return f.pointer.wentDown; }), 1);
  EXPECT_EQ(CountFrames(frames, [](const InputFrame& f) { return f.pointer.wentUp; }), 1);
  EXPECT_FALSE(frames[90].pointer.present);
  EXPECT_TRUE(rig.script->Finished());
}

TEST(InputScript, ATapReadsDownAndUpInOneFrame) {
  InputScript script;
  script.Tap(0.1, {100, 200});
  Rig rig(std::move(script));
  rig.Run(10);
  const auto& frames = rig.probe->frames;
  const InputFrame& tap = frames[5];  // 6/60 = 0.1
  EXPECT_TRUE(tap.pointer.wentDown);
  EXPECT_TRUE(tap.pointer.wentUp);
  EXPECT_FALSE(tap.pointer.down);
  EXPECT_EQ(tap.pointer.position, Vec2(100, 200));
  EXPECT_FALSE(frames[4].pointer.wentDown);
  EXPECT_FALSE(frames[6].pointer.wentDown);
}

TEST(InputScript, ActionsAddedOutOfOrderPlayInTimeOrderAndEqualTimesInTheOrderAdded) {
  InputScript script;
  constexpr int TAPS = 20;
  // Added from the latest, at 1.0 s, to the earliest, at 0.05 s. They are 3 frames apart, so no
  // two share a frame, and the point (i, i) tells which tap was played.
  for (int i = 0; i < TAPS; ++i) script.Tap(1.0 - i * 0.05, {i, i});
  // Left goes down and up in one frame; Right goes down after it and stays down.
  script.KeyDown(0.3, Key::Left).KeyUp(0.3, Key::Left).KeyDown(0.3, Key::Right);
  Rig rig(std::move(script));
  rig.Run(70);
  const auto& frames = rig.probe->frames;
  for (int i = 0; i < TAPS; ++i) {
    // Rounded because the product may fall just short of a whole number. For i = 3 the time is
    // 0.85 s, which is frame 51 and index 50.
    const auto frame = static_cast<std::size_t>(std::lround((1.0 - i * 0.05) * 60.0) - 1);
    EXPECT_TRUE(frames[frame].pointer.wentDown) << i;
    EXPECT_EQ(frames[frame].pointer.position, Vec2(i, i)) << i;
  }
  EXPECT_TRUE(frames[17].keys.WentDown(Key::Left));
  EXPECT_TRUE(frames[17].keys.WentUp(Key::Left));
  EXPECT_FALSE(frames[18].keys.Held(Key::Left));
  EXPECT_TRUE(frames[18].keys.Held(Key::Right));
  EXPECT_TRUE(rig.script->Finished());
}

TEST(InputScript, KeysArePressedHeldAndReleasedAtTheirTimes) {
  InputScript script;
  script.Press(0.25, Key::Space).Press(0.5, Key::Left, 0.1);
  Rig rig(std::move(script));
  rig.Run(60);
  const auto& frames = rig.probe->frames;
  EXPECT_TRUE(frames[14].keys.WentDown(Key::Space));
  EXPECT_TRUE(frames[14].keys.WentUp(Key::Space));
  int heldFrames = 0;
  for (const InputFrame& f : frames) heldFrames += f.keys.Held(Key::Left) ? 1 : 0;
  // 0.1 s is 6 frames, indexes 29 to 34. At index 35 the key reads as released and no longer as
  // held.
  EXPECT_EQ(heldFrames, 6);
  EXPECT_TRUE(frames[29].keys.WentDown(Key::Left));
  EXPECT_TRUE(frames[35].keys.WentUp(Key::Left));
}

TEST(InputScript, MovesChainFromWhereThePointerIs) {
  InputScript script;
  // The second move begins at 0.25 s, before the first would end at 0.5 s, and replaces it. Its 60
  // px down in 0.25 s, or 15 frames, give the 4 px a frame expected below.
  script.Down(0.0, {0, 0}).MoveTo(0.0, {60, 0}, 0.5).MoveTo(0.25, {30, 60}, 0.25).Up(1.0);
  Rig rig(std::move(script));
  rig.Run(60);
  const auto& frames = rig.probe->frames;
  // At 0.25 s the first move is half-way, at (30, 0); the second goes straight down from there.
  EXPECT_NEAR(frames[14].pointer.position.x, 30.0f, 1e-3f);
  EXPECT_NEAR(frames[14].pointer.position.y, 0.0f, 1e-3f);
  EXPECT_EQ(frames[29].pointer.position, Vec2(30, 60));
  EXPECT_NEAR(frames[20].pointer.delta.x, 0.0f, 1e-3f);
  EXPECT_NEAR(frames[20].pointer.delta.y, 4.0f, 1e-3f);
}

TEST(InputScript, NothingHappensWhileTheClockIsPaused) {
  InputScript script;
  script.Tap(0.05, {10, 10});
  Rig rig(std::move(script));
  rig.Run(1);
  rig.scene.GetClock().SetPaused(true);
  // The probe is still called in these 10 frames, so they fill indexes 1 to 10. Game time moves on
  // at 0, 11 and 12, and the third of those reaches 0.05 s.
  rig.Run(10);
  rig.scene.GetClock().SetPaused(false);
  rig.Run(3);
  const auto& frames = rig.probe->frames;
  EXPECT_EQ(CountFrames(frames, [](const InputFrame& f) { return f.pointer.wentDown; }), 1);
  EXPECT_TRUE(frames[12].pointer.wentDown) << "0.05 s of game time is reached in frame 13";
}

// A system made before Input that reads the pointer in its EarlyFrame, as the UI canvas does.
class EarlyReader final : public SceneSystem {
 public:
  explicit EarlyReader(Scene& scene) : _scene(scene) {}
  void EarlyFrame(float /*deltaSeconds*/) override {
    seen.push_back(_scene.System<Input>().Pointer().wentDown);
  }
  std::vector<bool> seen;

 private:
  Scene& _scene;
};

TEST(InputScript, ASystemThatRunsBeforeInputStillReadsThisFramesState) {
  Scene scene;
  // Asked for before Input so that it is made first; the order of these calls is what the test
  // depends on.
  EarlyReader& reader = scene.System<EarlyReader>();
  InputScript script;
  script.Tap(3 * FRAME, {5, 5});
  scene.System<Input>().SetSource(std::make_unique<InputScript>(std::move(script)));
  for (int i = 0; i < 5; ++i) scene.Frame(FRAME);
  // The tap is due in the third frame. A reader that got the state of the frame before would see
  // it one place later.
  EXPECT_EQ(reader.seen, (std::vector<bool>{false, false, true, false, false}));
}

TEST(InputScript, BadTimesAreDroppedWithAMessage) {
  LogCapture log;
  InputScript script;
  // A negative duration and a time that is NaN. Either logs one message and adds no action, so the
  // script counts as finished without having been played.
  script.MoveTo(1.0, {1, 1}, -2.0).Down(std::nan(""), {0, 0});
  EXPECT_EQ(log.Count("input.script_time"), 2u);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace platform
