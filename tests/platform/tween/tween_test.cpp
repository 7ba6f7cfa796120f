/*
 * Checks single tweens: how they advance with the clock, loop, pause, complete and die, and what
 * their handles do afterwards. Tests start tweens through the scene's Tweens system, run a counted
 * number of 1/60 s frames and compare the written values and callback counts. Small components
 * stand in for game code that owns a tweened field or starts tweens from its own frame or physics
 * hooks. Targets tie a tween's life to an object, so several tests destroy or kill by target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace platform {
namespace {

// At this step n frames last n / 60 seconds, so a one-second tween is halfway at frame 30 and ends
// at frame 60.
constexpr double FRAME = 1.0 / 60.0;

struct Fixture {
  Scene scene;
  // Initialised from the scene, so it must stay declared after it.
  Tweens& tweens = scene.System<Tweens>();
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
  }
};

// A component whose field the tweens write, as game components do.
class Holder final : public Component {
 public:
  float value = 0.0f;
  int updates = 0;
};

// Something material-like: not an object, but it can die.
struct FakeMaterial final : Tracked {
  Color color = Color::White();
};

TEST(Tween, RunsFromStartToEndOverItsDurationOnTheGameClock) {
  Fixture f;
  float value = -1.0f;
  int completions = 0;
  Tween t = f.tweens.FloatFromTo(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                .SetEase(EaseType::Linear)
                .OnComplete([&] { ++completions; });
  EXPECT_TRUE(t.IsActive());
  f.Run(30);
  EXPECT_NEAR(value, 5.0f, 1e-4f);
  // Frame 59 is one short of the full second: the tween must still be active and must not have
  // completed early through rounding.
  f.Run(29);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(completions, 0);
  f.Run(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  // Further frames show that completion is called once and the tween has left the system.
  f.Run(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, DefaultEaseIsOutQuad) {
  Fixture f;
  float value = 0.0f;
  f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
  f.Run(30);
  // Halfway, out-quad gives 1 - 0.5 * 0.5 = 0.75, where a linear curve would give 0.5.
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

// Starts a tween from its OnFrame at a chosen frame, as game code does.
class Starter final : public Component {
 public:
  long startFrame = 0;
  float value = -1.0f;
  Tween tween;

 protected:
  void OnFrame() override {
    // Fires in a single frame; without this check a new tween would start every frame.
    if (GetScene().GetClock().FrameCount() != startFrame) return;
    tween =
        GetScene().System<Tweens>().FloatFromTo(0.0f, 1.0f, 0.5f, [this](float v) { value = v; });
  }
};

TEST(Tween, StartedDuringAFrameCountsFromThatFrame) {
  Fixture f;
  auto& starter = f.scene.CreateObject("o").AddComponent<Starter>();
  starter.startFrame = 18;
  // Frame 18 is the starting frame and counts as time zero. Half a second is 30 frames, so the
  // tween is still active at frame 47 and ends at frame 48.
  f.Run(18);
  EXPECT_EQ(starter.value, 0.0f) << "the frame that starts a tween shows its start value";
  f.Run(29);
  EXPECT_TRUE(starter.tween.IsActive());
  f.Run(1);
  EXPECT_EQ(starter.value, 1.0f);
  EXPECT_FALSE(starter.tween.IsActive());
}

TEST(Tween, StartValueIsReadWhenTheDelayEndsUnlessFromIsGiven) {
  Fixture f;
  float speed = 0.0f;
  f.tweens.FloatTo([&] { return speed; }, [&](float v) { speed = v; }, 10.0f, 1.0f)
      .SetEase(EaseType::Linear)
      .SetDelay(0.5f);
  float alpha = 0.4f;
  f.tweens.FloatTo([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 1.0f)
      .SetEase(EaseType::Linear)
      .From(0.0f);
  f.Run(15);
  EXPECT_EQ(speed, 0.0f) << "nothing moves during the delay";
  // A quarter of the way from 0 to 1 is 0.25; had the tween started from the current 0.4, this
  // would be 0.55.
  EXPECT_NEAR(alpha, 0.25f, 1e-4f) << "a constant start ignores the current value";
  speed = 4.0f;  // changed by someone else before the delay ends
  // Brings the run to frame 60. The delay ended at frame 30, so the tween is 0.5 s into its one
  // second: 4 + 6 / 2 = 7.
  f.Run(15 + 30);
  EXPECT_NEAR(speed, 7.0f, 1e-3f) << "halfway from 4 (read at 0.5 s) to 10";
  f.Run(30);
  EXPECT_EQ(speed, 10.0f);
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  std::vector<std::pair<int, float>> samples;  // (frame, value) with a linear 0 → 1 over 0.5 s
  int completionFrame;                         // -1: never within the run
  float finalValue;
};

TEST(Tween, LoopsRestartOrGoBackAndForth) {
  // A round is 30 frames. Restart at frame 84 is 24 frames into the third round, 24 / 30 = 0.8.
  // Yoyo at frame 36 is 6 frames into the way back, 1 - 6 / 30 = 0.8. The endless yoyo at frame
  // 636 has finished 21 rounds, so it is also 6 frames into a way back.
  const LoopCase cases[] = {
      {"restart x3", 3, LoopType::Restart, {{15, 0.5f}, {45, 0.5f}, {84, 0.8f}}, 90, 1.0f},
      {"yoyo x2", 2, LoopType::Yoyo, {{15, 0.5f}, {36, 0.8f}, {54, 0.2f}}, 60, 0.0f},
      {"yoyo x3", 3, LoopType::Yoyo, {{45, 0.5f}, {66, 0.2f}}, 90, 1.0f},
      {"yoyo forever", -1, LoopType::Yoyo, {{36, 0.8f}, {615, 0.5f}, {636, 0.8f}}, -1, 0.8f},
  };
  for (const auto& c : cases) {
    Fixture f;
    float value = 0.0f;
    int completedAt = -1;
    // Declared outside the loop below because the completion callback reads it to note the frame
    // it ran in.
    int frame = 0;
    f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { value = v; })
        .SetEase(EaseType::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { completedAt = frame; });
    for (frame = 1; frame <= 636; ++frame) {
      f.scene.Frame(FRAME);
      for (const auto& [at, expected] : c.samples) {
        if (at == frame) {
          EXPECT_NEAR(value, expected, 1e-3f) << c.name << " frame " << at;
        }
      }
    }
    EXPECT_EQ(completedAt, c.completionFrame) << c.name;
    EXPECT_NEAR(value, c.finalValue, 1e-3f) << c.name;
  }
}

TEST(Tween, YoyoReturnRetracesTheEasedCurve) {
  Fixture f;
  std::vector<float> values;
  f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { values.push_back(v); })
      .SetEase(EaseType::OutBack)
      .SetLoops(2, LoopType::Yoyo);
  f.Run(60);
  // values[k - 1] is the value at frame k, k / 60 seconds in.
  ASSERT_EQ(values.size(), 60u);
  // Compares frame k with frame 60 - k, mirrored around the turn at frame 30: for k = 10, frames
  // 10 and 50. Easing the way back as a fresh out-back from 1 to 0 would break this symmetry.
  for (int k = 1; k < 30; ++k) EXPECT_NEAR(values[k - 1], values[59 - k], 1e-4f) << k;
  EXPECT_GT(*std::max_element(values.begin(), values.end()), 1.0f) << "out-back overshoots";
}

TEST(Tween, KillWithoutCompletionLeavesTheValueAndRunsNothing) {
  Fixture f;
  float value = 0.0f;
  int completions = 0;
  Tween t = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] {
    ++completions;
  });
  f.Run(30);
  const float reached = value;
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  f.Run(60);
  EXPECT_EQ(value, reached);
  EXPECT_EQ(completions, 0);
  // The handle is already dead, so asking for completion now must neither move the value nor call
  // back.
  t.Kill(true);  // a dead handle does nothing
  EXPECT_EQ(completions, 0);
}

TEST(Tween, KillWithCompletionJumpsToTheEndAndCompletes) {
  Fixture f;
  float jump = 0.0f;
  std::vector<std::string> calls;
  Tween t = f.tweens.FloatFromTo(0.0f, PI, 1.0f, [&](float v) { jump = v; })
                .OnUpdate([&] { calls.push_back("update"); })
                .OnComplete([&] {
                  calls.push_back("complete");
                  jump = -1.0f;
                });
  f.Run(10);
  // Drops the updates of the ten normal frames, so that only the calls made by the kill are
  // recorded.
  calls.clear();
  t.Kill(true);
  // The callback's -1 survives, which shows that the end value was written before completion was
  // called and not again after it.
  EXPECT_EQ(jump, -1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"update", "complete"}));
  EXPECT_FALSE(t.IsActive());
  f.Run(5);
  EXPECT_EQ(calls.size(), 2u);
}

TEST(Tween, KillWithCompletionDuringTheDelayReadsTheStartFirst) {
  Fixture f;
  float value = 3.0f;
  Tween yoyo = f.tweens.FloatTo([&] { return value; }, [&](float v) { value = v; }, 8.0f, 1.0f)
                   .SetDelay(2.0f)
                   .SetLoops(2, LoopType::Yoyo);
  f.Run(5);
  // The delay is not over, so the start has not been read yet. It must be read before the jump,
  // because two yoyo rounds end on the start value, 3.
  yoyo.Kill(true);
  EXPECT_EQ(value, 3.0f) << "an even yoyo ends where it started";
  Tween forever = f.tweens.FloatTo([&] { return value; }, [&](float v) { value = v; }, 8.0f, 1.0f)
                      .SetLoops(-1, LoopType::Yoyo);
  // By frame 70 the endless yoyo is on its way back down, yet a completing kill still goes to 8.
  f.Run(70);
  forever.Kill(true);
  EXPECT_EQ(value, 8.0f) << "an endless loop completes on its end value";
}

TEST(Tween, HandlesNeverReachAReusedSlot) {
  Fixture f;
  Tween first = f.tweens.DelayedCall(0.1f, [] {});
  // The call was due at frame 6, so its tween is finished and its slot is free for the next one.
  f.Run(10);
  EXPECT_FALSE(first.IsActive());
  float value = 0.0f;
  Tween second = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
  // The stale handle must not reach the second tween, even if that now occupies the same slot.
  first.Kill();
  first.SetEase(EaseType::Linear);
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(first == second);
  // A default handle refers to nothing, and its calls, chained ones included, must be harmless.
  Tween none;
  EXPECT_FALSE(none.IsActive());
  none.Kill(true);
  none.SetDelay(1.0f).OnComplete([] {});
}

TEST(Tween, HandleOutlivingItsSceneReadsInactive) {
  // Declared outside the block so that it outlives the scene and its tween system.
  Tween t;
  {
    Fixture f;
    t = f.tweens.DelayedCall(1.0f, [] {});
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
}

TEST(Tween, KillTweensOfFindsOnlyItsTarget) {
  Fixture f;
  Object& object = f.scene.CreateObject("panel");
  auto& panel = object.AddComponent<Holder>();
  auto& other = object.AddComponent<Holder>();
  int completions = 0;
  auto count = [&] { ++completions; };
  Tween a = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { panel.value = v; })
                .SetTarget(panel)
                .OnComplete(count);
  // The explicit target replaces the transform's object, so this tween counts as the panel's and
  // dies with the first kill.
  Tween b = f.tweens.ScaleTo(object.GetTransform(), 2.0f, 1.0f).SetTarget(panel).OnComplete(count);
  Tween c = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { other.value = v; })
                .SetTarget(other)
                .OnComplete(count);
  Tween onObject = f.tweens.LocalMoveTo(object.GetTransform(), Vec3(1.0f), 1.0f);
  f.Run(10);
  // The other component sits on the same object, yet its tween stays: targets are matched by
  // component here, not by owning object.
  EXPECT_EQ(f.tweens.KillTweensOf(panel), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  EXPECT_TRUE(onObject.IsActive());
  EXPECT_EQ(completions, 0);
  // A transform tween's own target is its object, the same as its transform.
  EXPECT_EQ(f.tweens.KillTweensOf(object.GetTransform(), true), 1);
  EXPECT_EQ(object.GetTransform().LocalPosition(), Vec3(1.0f));
  EXPECT_EQ(f.tweens.KillTweensOf(other, true), 1);
  EXPECT_EQ(other.value, 1.0f);
  // Only this last kill adds to the count. The first did not ask for completion, and the move
  // tween had no callback.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(f.tweens.KillTweensOf(other), 0);
}

TEST(Tween, TargetDestroyedMidTweenEndsQuietly) {
  Fixture f;
  Object& pickup = f.scene.CreateObject("pickup");
  Object& model = f.scene.CreateObject("model", &pickup.GetTransform());
  auto& holder = pickup.AddComponent<Holder>();
  // Allocated by hand because the test must end its life in mid-tween, while the scene knows
  // nothing of it.
  FakeMaterial* material = new FakeMaterial;
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  Tween onHolder = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&holder](float v) { holder.value = v; })
                       .SetTarget(holder)
                       .OnUpdate([&holder] { ++holder.updates; })
                       .OnComplete(count);
  // The target is the child model, which goes when its parent pickup is destroyed.
  Tween scale = f.tweens.ScaleTo(model.GetTransform(), 0.1f, 1.0f).OnComplete(count);
  Tween rise = f.tweens.MoveYTo(model.GetTransform(), 2.0f, 2.0f).OnComplete(count);
  Tween fade = f.tweens
                   .ColorTo([material] { return material->color; },
                            [material](const Color& c) { material->color = c; },
                            Color(1.0f, 1.0f, 1.0f, 0.0f), 0.8f)
                   .SetTarget(*material)
                   .OnComplete(count);
  // Uses a link instead of a target; the tween must end with the holder all the same.
  Tween linked = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&holder](float v) { holder.value = v; })
                     .SetLink(holder)
                     .OnComplete(count);
  // Frame 20 is a third of a second in, before even the 0.8 s fade is over, so all five tweens are
  // still running when their targets go.
  f.Run(20);
  // This takes effect at once, so the fade must notice before the next advance calls its getter or
  // setter. The scene objects last until the end of the next frame.
  delete material;
  f.scene.Destroy(pickup);
  f.Run(120);  // under the sanitizer, any write into the dead objects fails here
  EXPECT_EQ(callbacks, 0);
  for (const Tween& t : {onHolder, scale, rise, fade, linked}) EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, TransformHelpers) {
  Fixture f;
  Object& parent = f.scene.CreateObject("parent");
  parent.GetTransform().SetLocalPosition(Vec3(10.0f, 0.0f, 0.0f));
  Object& child = f.scene.CreateObject("child", &parent.GetTransform());
  Transform& t = child.GetTransform();
  f.tweens.MoveTo(t, Vec3(0.0f, 4.0f, 0.0f), 0.5f).SetEase(EaseType::Linear);
  f.tweens.ScaleTo(t, 3.0f, 0.5f);
  f.Run(15);
  // MoveTo works in world space. The child starts at x = 10 through its parent, so halfway to (0,
  // 4, 0) it stands at (5, 2, 0).
  EXPECT_NEAR(t.Position().x, 5.0f, 1e-3f);
  EXPECT_NEAR(t.Position().y, 2.0f, 1e-3f);
  f.Run(15);
  EXPECT_NEAR(glm::length(t.Position() - Vec3(0.0f, 4.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(t.LocalScale(), Vec3(3.0f));

  // MoveYTo leaves x and z to whoever else moves them.
  f.tweens.MoveYTo(t, 0.0f, 0.5f);
  f.Run(10);
  // Changes x and z in mid-tween. If the tween wrote back the whole position it began with, these
  // values would be lost by the end.
  t.SetPosition(Vec3(7.0f, t.Position().y, -2.0f));
  f.Run(20);
  EXPECT_NEAR(glm::length(t.Position() - Vec3(7.0f, 0.0f, -2.0f)), 0.0f, 1e-5f);
}

TEST(Tween, RotationTakesTheShortWayOrSpinsPastAFullTurn) {
  Fixture f;
  Transform& swing = f.scene.CreateObject("swing").GetTransform();
  f.tweens.LocalRotateTo(swing, Vec3(0.0f, 350.0f, 0.0f), 1.0f).SetEase(EaseType::Linear);
  Transform& hat = f.scene.CreateObject("hat").GetTransform();
  std::vector<float> yaw;
  f.tweens.LocalRotateTo(hat, Vec3(0.0f, 720.0f, 0.0f), 1.0f, RotateMode::BeyondFullTurn)
      .SetEase(EaseType::Linear)
      .OnUpdate([&] { yaw.push_back(EulerAngles(hat.LocalRotation()).y); });
  f.Run(30);
  // From 0 to 350 degrees the short way is 10 degrees backwards, so the midpoint is -5 and not
  // 175.
  EXPECT_NEAR(Angle(swing.LocalRotation(), Euler(0.0f, -5.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(hat.LocalRotation(), QuatIdentity()), 0.0f, 0.05f) << "one full turn";
  f.Run(30);
  EXPECT_NEAR(Angle(swing.LocalRotation(), Euler(0.0f, 350.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(hat.LocalRotation(), QuatIdentity()), 0.0f, 0.05f);
  // Two turns: the yaw wraps from near 360 back to near 0 twice.
  int wraps = 0;
  // The yaw grows by 720 / 60 = 12 degrees a frame, so a drop of more than 180 between
  // neighbouring samples can only be a wrap.
  for (std::size_t k = 1; k < yaw.size(); ++k) wraps += yaw[k] + 180.0f < yaw[k - 1];
  EXPECT_EQ(wraps, 2);
}

TEST(Tween, FollowsTimeScalePauseAndItsOwnPause) {
  Fixture f;
  float value = 0.0f;
  Tween t =
      f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(EaseType::Linear);
  f.scene.GetClock().SetTimeScale(0.5f);
  // At half speed, 60 frames advance the game clock by 0.5 s.
  f.Run(60);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  f.scene.GetClock().SetTimeScale(1.0f);
  f.scene.GetClock().SetPaused(true);
  f.Run(60);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  f.scene.GetClock().SetPaused(false);
  t.Pause();
  // A paused tween remains active and only stops playing, so its handle can resume it.
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  f.Run(60);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  t.Play();
  EXPECT_TRUE(t.IsPlaying());
  // The two pauses cost no progress: the remaining half takes 30 frames at normal speed.
  f.Run(30);
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

// A screen over a paused game fades on wall-clock time: neither the time scale nor the pause
// holds it, and a switch mid-way neither adds nor loses time.
TEST(Tween, OnUnscaledTimeIgnoresTheTimeScaleAndThePause) {
  Fixture f;
  float value = 0.0f;
  Tween t =
      f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(EaseType::Linear);
  f.Run(15);
  EXPECT_NEAR(value, 0.25f, 1e-3f);
  t.SetUnscaledTime();
  f.scene.GetClock().SetTimeScale(0.5f);
  // Fifteen real frames add 0.25 although the game clock runs at half speed.
  f.Run(15);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  f.scene.GetClock().SetPaused(true);
  f.Run(15);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
  t.SetUnscaledTime(false);
  f.Run(15);
  EXPECT_NEAR(value, 0.75f, 1e-3f) << "back on the paused game clock";
  f.scene.GetClock().SetPaused(false);
  // The time scale is still 0.5, so 30 frames give the last quarter second.
  f.Run(30);
  EXPECT_NEAR(value, 1.0f, 1e-3f);
}

TEST(Tween, CallbacksMayStartAndKillTweens) {
  Fixture f;
  float a = 0.0f;
  float b = 0.0f;
  // Despite the name, this holds the frame in which the chained tween, which writes a, completes.
  int bCompletedAtFrame = -1;
  Tween victim = f.tweens.FloatFromTo(0.0f, 1.0f, 5.0f, [&](float v) { b = v; });
  f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { a = v; }).OnComplete([&] {
    victim.Kill();
    // A chained tween starts at the completion frame and lasts its full duration.
    f.tweens.FloatFromTo(1.0f, 0.0f, 0.5f, [&](float v) { a = v; }).OnComplete([&] {
      bCompletedAtFrame = static_cast<int>(f.scene.GetClock().FrameCount());
    });
    // Enough new tweens to need fresh storage while callbacks are on the stack.
    for (int i = 0; i < 600; ++i) f.tweens.DelayedCall(0.01f * i, [] {});
  });
  f.Run(30);
  // The chained tween has just started in this same frame, and its start value is also 1.
  EXPECT_EQ(a, 1.0f);
  EXPECT_FALSE(victim.IsActive());
  // The victim was killed at frame 30, and b must keep this value from then on.
  const float frozen = b;
  f.Run(30);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(bCompletedAtFrame, 60);
  EXPECT_EQ(b, frozen);
}

TEST(Tween, ATweenMayKillItselfOrEveryoneFromItsCallbacks) {
  Fixture f;
  int updates = 0;
  int completions = 0;
  Tween self;
  // The callback captures the variable, not its value, so it sees the handle assigned here by the
  // time it first runs.
  self = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
    // Completing from an update triggers one more update. The test for exactly 3 keeps that fourth
    // call from killing again.
    if (++updates == 3) self.Kill(true);
  });
  self.OnComplete([&] { ++completions; });
  // Fires at frame 30 and kills everything, including the tween whose callback is running.
  Tween other = f.tweens.DelayedCall(0.5f, [&] { f.tweens.KillAll(); });
  Tween bystander = f.tweens.FloatFromTo(0.0f, 1.0f, 2.0f, [](float) {});
  f.Run(40);
  EXPECT_EQ(updates, 4) << "three updates, then the completing jump";
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(other.IsActive());
  EXPECT_FALSE(bystander.IsActive());
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, ZeroDurationCompletesOnItsFirstAdvance) {
  Fixture f;
  float value = 0.0f;
  bool done = false;
  f.tweens.FloatFromTo(0.0f, 5.0f, 0.0f, [&](float v) { value = v; }).OnComplete([&] {
    done = true;
  });
  // A negative duration is treated like zero. Looping endlessly over no time must end too, or the
  // frame would never return.
  f.tweens.FloatFromTo(0.0f, 5.0f, -1.0f, [](float) {}).SetLoops(-1);
  f.Run(1);
  EXPECT_EQ(value, 5.0f);
  EXPECT_TRUE(done);
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, AdvancesAfterRoutinesAndBeforeDestroys) {
  Fixture f;
  Object& object = f.scene.CreateObject("o");
  auto& holder = object.AddComponent<Holder>();
  f.Run(1);
  bool completedWhileAlive = false;
  // The duration is a single frame, and the completion notes whether the holder was still alive
  // when it ran.
  f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f / 60.0f, [&holder](float v) { holder.value = v; })
      .SetTarget(holder)
      .OnComplete([&] { completedWhileAlive = holder.Alive(); });
  f.Run(1);
  f.scene.Destroy(object);  // due at the end of the next frame, after the tweens have advanced
  f.Run(1);
  EXPECT_TRUE(completedWhileAlive);
  EXPECT_EQ(f.scene.ObjectCount(), 0u);
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Tween, AStartValueMustMatchTheTweenKind) {
  Fixture f;
  LogCapture log;
  Transform& t = f.scene.CreateObject("o").GetTransform();
  // A scale tween accepts a vector start. The next two calls give a number to a move and a vector
  // to a rotation; both are refused and logged.
  f.tweens.ScaleTo(t, 2.0f, 1.0f).From(Vec3(0.5f)).SetEase(EaseType::Linear);
  f.tweens.LocalMoveTo(t, Vec3(4.0f), 1.0f).From(1.0f);
  f.tweens.LocalRotateTo(t, Vec3(0.0f, 90.0f, 0.0f), 1.0f).From(Vec3(0.0f));
  EXPECT_EQ(log.Count("tween.from"), 2u);
  f.Run(30);
  // Halfway from the accepted start: 0.5 + (2 - 0.5) / 2 = 1.25.
  EXPECT_NEAR(t.LocalScale().x, 1.25f, 1e-4f);
}

TEST(Tween, CompletingKillByTargetSparesTweensItsCallbacksStart) {
  // A panel's pop-in completes into a pulse on the same target: killing with completion ends
  // the pop-in, and the pulse it starts runs on.
  Fixture f;
  Object& object = f.scene.CreateObject("overlay");
  auto& panel = object.AddComponent<Holder>();
  Tween pulse;
  f.tweens.ScaleTo(object.GetTransform(), 1.0f, 0.5f).SetTarget(panel).OnComplete([&] {
    pulse = f.tweens.ScaleTo(object.GetTransform(), 1.1f, 0.5f)
                .SetTarget(panel)
                .SetLoops(-1, LoopType::Yoyo);
  });
  f.Run(5);
  // The count is 1 although two tweens on this target existed during the call; the pulse began
  // inside the completion callback and is left alone.
  EXPECT_EQ(f.tweens.KillTweensOf(panel, true), 1);
  EXPECT_TRUE(pulse.IsActive());
  f.Run(5);
  EXPECT_TRUE(pulse.IsActive());
  // A separate kill does find the pulse, which shows that it really had the panel as its target.
  EXPECT_EQ(f.tweens.KillTweensOf(panel), 1);
  EXPECT_FALSE(pulse.IsActive());
}

// Starts a tween in its first physics step, as contact handlers do.
class StepStarter final : public Component {
 public:
  // Stays -1 if the delayed call never ran.
  long completedAtFrame = -1;

 protected:
  void OnPhysicsStep() override {
    // Physics steps keep coming, so the flag limits this to the first one.
    if (_started) return;
    _started = true;
    GetScene().System<Tweens>().DelayedCall(
        0.5f, [this] { completedAtFrame = GetScene().GetClock().FrameCount(); });
  }

 private:
  bool _started = false;
};

TEST(Tween, StartedInAPhysicsStepCountsFromTheStepTime) {
  Fixture f;
  auto& starter = f.scene.CreateObject("o").AddComponent<StepStarter>();
  // Frame 1 reaches only 0.0167 s, short of the first step. Frame 31 reaches 0.5167 s, still short
  // of 0.52 s, and frame 32 reaches 0.5333 s. The run goes on to 40 so that a late completion
  // would be recorded with its wrong frame.
  f.Run(40);
  // The first step (game time 0.02) runs in frame 2; 0.52 s is first reached at frame 32.
  EXPECT_EQ(starter.completedAtFrame, 32);
}

}  // namespace
}  // namespace platform
