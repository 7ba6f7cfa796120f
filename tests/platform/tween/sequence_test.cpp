/*
 * Checks the timing, order and lifetime of tween sequences by stepping a scene at 60 frames per
 * second. Tests build a timeline from tweens, intervals and callbacks, run a counted number of
 * frames, and compare recorded events of the form name@frame. A sequence can only be extended
 * before it starts running, so each timeline is built before the frames that play it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace platform {
namespace {

// With this step, seconds times 60 gives the frame: 0.25 s is frame 15, 0.3 s is frame 18.
constexpr double FRAME = 1.0 / 60.0;

struct Fixture {
  Scene scene;
  // Taken from the scene, which must therefore be declared first.
  Tweens& tweens = scene.System<Tweens>();
  std::vector<std::string> events;
  long Frame() const { return scene.GetClock().FrameCount(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
  }
  // A callback that records its name and the frame it ran in.
  std::function<void()> Mark(std::string name) {
    // The name is copied into the callback, but the fixture is held by pointer, so it must outlive
    // the tweens that carry the callback.
    return [this, name] { events.push_back(name + "@" + std::to_string(Frame())); };
  }
};

TEST(Sequence, AppendedTweensRunOneAfterAnotherEachFromWhereItStarts) {
  Fixture f;
  float size = 1.0f;
  auto get = [&] { return size; };
  auto set = [&](float v) { size = v; };
  Sequence swell = f.tweens.CreateSequence();
  // Both tweens use the same getter. Had the second read its start while being appended, it would
  // run from 1.0 to 1.0 and the size would not come back down gradually from 1.2.
  swell.Append(f.tweens.FloatTo(get, set, 1.2f, 0.3f).SetEase(EaseType::Linear))
      .Append(f.tweens.FloatTo(get, set, 1.0f, 0.3f).SetEase(EaseType::Linear));
  swell.OnComplete(f.Mark("done"));
  f.Run(9);
  EXPECT_NEAR(size, 1.1f, 1e-4f);
  f.Run(9);
  EXPECT_NEAR(size, 1.2f, 1e-4f);
  f.Run(9);
  EXPECT_NEAR(size, 1.1f, 1e-4f) << "the second reads its start (1.2) when the sequence reaches it";
  EXPECT_TRUE(swell.IsActive());
  f.Run(9);
  EXPECT_EQ(size, 1.0f);
  EXPECT_EQ(f.events, (std::vector<std::string>{"done@36"}));
  EXPECT_FALSE(swell.IsActive());
}

TEST(Sequence, InsertJoinIntervalAndCallbacksKeepTheirTimes) {
  Fixture f;
  Sequence s = f.tweens.CreateSequence();
  // Insert takes a time from the start of the sequence, so 0.1 s is frame 6 whatever was appended
  // before. The callback at 1.5 s lies past the 0.75 s the appended parts reach; it lengthens the
  // sequence, and completion waits for frame 90.
  s.AppendCallback(f.Mark("begin"))
      .Append(f.tweens.DelayedCall(0.25f, f.Mark("a")))
      .Join(f.tweens.DelayedCall(0.5f, f.Mark("joined")))
      .AppendInterval(0.25f)
      .AppendCallback(f.Mark("after interval"))
      .Insert(0.1f, f.tweens.DelayedCall(0.0f, f.Mark("inserted")))
      .InsertCallback(1.5f, f.Mark("late"));
  s.OnComplete(f.Mark("complete"));
  f.Run(100);
  // Joined starts with "a" (at 0) and ends at 0.5; the interval runs from 0.5 to 0.75.
  EXPECT_EQ(f.events, (std::vector<std::string>{"begin@1", "inserted@6", "a@15", "joined@30",
                                                "after interval@45", "late@90", "complete@90"}));
}

TEST(Sequence, KillWithoutCompletionStopsEverythingWhereItIs) {
  Fixture f;
  float a = 0.0f;
  float b = 0.0f;
  Sequence s = f.tweens.CreateSequence();
  s.Append(f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { a = v; }))
      .Append(f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { b = v; }))
      .AppendCallback(f.Mark("end"));
  s.OnComplete(f.Mark("complete"));
  f.Run(10);
  const float reached = a;
  s.Kill();
  f.Run(60);
  EXPECT_EQ(a, reached);
  // The second tween was due at frame 30, so killing at frame 10 means its setter never ran.
  EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(f.events.empty());
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);
}

TEST(Sequence, KillWithCompletionFinishesEveryPartInOrder) {
  Fixture f;
  float a = 0.0f;
  float b = 0.0f;
  Sequence s = f.tweens.CreateSequence();
  s.Append(f.tweens.FloatFromTo(0.0f, 1.0f, 0.5f, [&](float v) { a = v; }).OnComplete(f.Mark("a")))
      .Append(
          f.tweens.FloatFromTo(0.0f, 2.0f, 0.5f, [&](float v) { b = v; }).OnComplete(f.Mark("b")))
      .AppendCallback(f.Mark("end"));
  s.OnComplete(f.Mark("complete"));
  f.Run(10);
  // Completion happens inside this call, which is why the events below all carry frame 10 although
  // the timeline is a second long.
  s.Kill(true);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(f.events, (std::vector<std::string>{"a@10", "b@10", "end@10", "complete@10"}));
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, RestartLoopsReplayTheTimeline) {
  Fixture f;
  float value = 0.0f;
  Sequence s = f.tweens.CreateSequence();
  s.Append(f.tweens.FloatFromTo(0.0f, 1.0f, 0.25f, [&](float v) { value = v; })
               .SetEase(EaseType::Linear))
      .AppendCallback(f.Mark("round"));
  s.SetLoops(3).OnComplete(f.Mark("complete"));
  // A round lasts 15 frames, so frame 20 is 5 frames into the second: 5 / 15 is a third.
  f.Run(20);
  EXPECT_NEAR(value, 1.0f / 3.0f, 1e-3f) << "second round, a third in";
  f.Run(40);
  EXPECT_EQ(f.events,
            (std::vector<std::string>{"round@15", "round@30", "round@45", "complete@45"}));
  EXPECT_EQ(value, 1.0f);
}

TEST(Sequence, APartWhoseTargetDiesEndsQuietlyAndTheRestGoesOn) {
  Fixture f;
  Object& coin = f.scene.CreateObject("coin");
  Sequence s = f.tweens.CreateSequence();
  s.Append(f.tweens.ScaleTo(coin.GetTransform(), 2.0f, 0.5f).OnComplete(f.Mark("scaled")))
      .AppendCallback(f.Mark("after"));
  s.OnComplete(f.Mark("complete"));
  f.Run(5);
  // The part loses its target but keeps its length: the callback after it still comes at frame 30,
  // and the part's own completion is not called.
  f.scene.Destroy(coin);
  f.Run(60);
  EXPECT_EQ(f.events, (std::vector<std::string>{"after@30", "complete@30"}));
}

TEST(Sequence, DiesWithItsTarget) {
  Fixture f;
  Object& owner = f.scene.CreateObject("owner");
  Sequence s = f.tweens.CreateSequence();
  // Append returns the sequence, so the target belongs to the whole timeline and not to the
  // delayed call. When the owner dies, neither the part nor the completion runs.
  s.Append(f.tweens.DelayedCall(0.5f, f.Mark("part"))).SetTarget(owner);
  s.OnComplete(f.Mark("complete"));
  f.Run(5);
  f.scene.Destroy(owner);
  f.Run(60);
  EXPECT_TRUE(f.events.empty());
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, RefusesTweensThatCannotJoin) {
  Fixture f;
  LogCapture log;
  float value = 0.0f;
  Tween running = f.tweens.FloatFromTo(0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
  f.Run(5);
  Sequence late = f.tweens.CreateSequence();
  // This tween has already advanced for five frames, so it can no longer be placed on a timeline.
  late.Append(running);
  EXPECT_TRUE(log.Has("tween.sequence_add"));
  // A sequence cannot contain itself.
  late.Append(late);
  EXPECT_EQ(log.Count("tween.sequence_add"), 2u);
  // With the five frames before, this makes the 60 frames that the refused tween needs.
  f.Run(55);
  EXPECT_EQ(value, 1.0f) << "the refused tween runs on by itself";

  Sequence started = f.tweens.CreateSequence();
  started.Append(f.tweens.DelayedCall(1.0f, [] {}));
  // One frame is enough to start the sequence and close it to additions.
  f.Run(1);
  started.AppendCallback(f.Mark("never"));
  EXPECT_TRUE(log.Has("tween.sequence_started"));
  f.Run(120);
  EXPECT_TRUE(f.events.empty()) << "a refused callback does not run on its own either";

  Sequence outer = f.tweens.CreateSequence();
  Sequence inner = f.tweens.CreateSequence();
  inner.Append(f.tweens.DelayedCall(0.1f, f.Mark("inner")));
  outer.Append(inner);
  // Outer already holds inner, so this would form a cycle. Three refusals are logged by now and
  // this adds the fourth; the sum leaves open under which of the two names.
  inner.Append(outer);
  EXPECT_EQ(log.Count("tween.sequence_started") + log.Count("tween.sequence_add"), 4u);
  // An endless part would never let the timeline reach its end.
  f.tweens.CreateSequence().Append(f.tweens.DelayedCall(0.1f, [] {}).SetLoops(-1));
  EXPECT_TRUE(log.Has("tween.sequence_loops"));
  f.Run(10);
  ASSERT_EQ(f.events.size(), 1u) << "the cycle was refused, the inner sequence still runs";
  EXPECT_TRUE(f.events[0].starts_with("inner@"));
}

TEST(Sequence, ReplacingARunningSwellFromItsOwnCallback) {
  // The grow pulse kills the previous swell and starts a new one, also from inside a callback.
  Fixture f;
  float size = 1.0f;
  Sequence swell;
  std::function<void()> play = [&] {
    // On the first call the handle is still empty, and killing through it does nothing.
    swell.Kill();
    swell = f.tweens.CreateSequence();
    swell.Append(f.tweens.FloatTo([&] { return size; }, [&](float v) { size = v; }, 1.2f, 0.3f))
        .Append(f.tweens.FloatTo([&] { return size; }, [&](float v) { size = v; }, 1.0f, 0.3f));
  };
  play();
  f.Run(10);
  // Keeps a handle to the old sequence, since play overwrites swell.
  Sequence first = swell;
  f.tweens.DelayedCall(0.0f, play);
  f.Run(1);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(swell.IsActive());
  // The replacement started in frame 11 and lasts 0.6 s, 36 frames, so it ends exactly here. It
  // began from whatever size the first had reached.
  f.Run(36);
  EXPECT_EQ(size, 1.0f);
  EXPECT_FALSE(swell.IsActive());
}

TEST(Sequence, NestedSequencesKeepTheirPlaceAndReplayWithTheOuterOne) {
  Fixture f;
  Sequence inner = f.tweens.CreateSequence();
  inner.Append(f.tweens.DelayedCall(0.25f, f.Mark("inner a")))
      .Append(f.tweens.DelayedCall(0.25f, f.Mark("inner b")));
  Sequence outer = f.tweens.CreateSequence();
  outer.AppendInterval(0.5f).Append(inner).AppendCallback(f.Mark("outer end"));
  outer.SetLoops(2);
  // One outer round is 0.5 s of interval plus 0.5 s of inner parts, 60 frames. The second round
  // therefore repeats every event 60 frames later, inner callbacks included.
  f.Run(130);
  EXPECT_EQ(f.events, (std::vector<std::string>{"inner a@45", "inner b@60", "outer end@60",
                                                "inner a@105", "inner b@120", "outer end@120"}));
}

}  // namespace
}  // namespace platform
