/*
 * Runs the player on a small level written as JSON, a straight road with a finish path behind it,
 * and drives it through UI state changes. Going from Start to Process ramps the follower's speed
 * up to 10 over one second; the end of the road puts the follower on the finish path at 5. The
 * tests then cut into that ramp with a finish, a fail or a restart and check that it has no effect
 * afterwards. Content has to be written before Load(), and time advances by 1/60 s per frame.
 */
#include "game/runner/player.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/panel.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/path/path_follower.h"
#include "platform/tween/ease.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using State = UIManager::State;

// A level with a straight road `roadLength` metres long, a 20 m finish path after it, and the
// runner on the road.
std::string Level(float roadLength) {
  // Doubled braces are fmt's escape for a literal brace; {0} is the end of the road and {1} the
  // end of the finish path. Level(3) gives a road from z = 0 to 3 and a ramp from 3 to 23, so the
  // two paths meet without a gap.
  return fmt::format(R"({{"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {{"name": "Road", "components": [{{"type": "Path", "settings": {{"interpolation": "Linear"}},
      "points": [{{"position": [0, 0, 0]}}, {{"position": [0, 0, {0}]}}]}}]}},
    {{"name": "Finish", "components": [{{"type": "Finish", "_spline": "Finish/Ramp"}}],
     "children": [{{"name": "Ramp", "components": [{{"type": "Path",
       "settings": {{"interpolation": "Linear"}},
       "points": [{{"position": [0, 0, {0}]}}, {{"position": [0, 0, {1}]}}]}}]}}]}},
    {{"name": "Runner", "components": [
      {{"type": "PathFollower", "path": "Road"}},
      {{"type": "PartHolder", "_head": "Runner/Body/Head", "_middle": "Runner/Body/Middle",
       "_root": "Runner/Body/Root"}},
      {{"type": "Player"}}],
     "children": [{{"name": "Body", "children": [{{"name": "Head"}}, {{"name": "Middle"}},
                                               {{"name": "Root"}}]}}]}}
  ]}})",
                     roadLength, roadLength + 20.0f);
}

// The constructor writes the files but does not load them, so a test can still replace one first,
// as the short road below does.
class PlayerTest : public testing::Test {
 protected:
  PlayerTest() {
    _game.Write("data/GameDataMain.json", test::TUNING);
    _game.Write("levels/level.json", Level(20.0f));
    _game.Write("scene.json", test::ONE_LEVEL_SCENE);
  }

  // Looked up at every call, so after a restart this and Follower() reach the new level's runner
  // instead of a destroyed one.
  Player& Runner() { return Found(Player::Default(), "Player"); }
  platform::PathFollower& Follower() {
    return Found(Runner().Follower(), "PathFollower on the runner");
  }
  UIManager& Ui() { return Found(UIManager::Default(), "UIManager"); }

  test::GameContent _game;
};

TEST_F(PlayerTest, StandsAtTheStartWithTheTuningHeight) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // Checked before a frame has run: the height must already be there after loading.
  EXPECT_FLOAT_EQ(Runner().height, 2.0f);
  _game.Frames(60);
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 0.0f);
  EXPECT_FALSE(Runner().IsMoving());
  EXPECT_DOUBLE_EQ(Follower().Percent(), 0.0);
}

TEST_F(PlayerTest, ProcessRampsTheSpeedUpOverOneSecondEasingOutQuad) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(2);
  Ui().SetCurentState(State::Process);
  // Frame 1 is the first after the state change, so t runs from 1/60 to 1. Out-quad is 1 - (1 -
  // t)²: at frame 30, t = 0.5 and the speed is 7.5.
  for (int frame = 1; frame <= 60; ++frame) {
    _game.Frames(1);
    const float t = static_cast<float>(frame) / 60.0f;
    ASSERT_NEAR(Follower().FollowSpeed(), 10.0f * platform::Ease(platform::EaseType::OutQuad, t),
                1e-3f)
        << "frame " << frame;
  }
  // Half a second more at full speed brings the runner to about 11.7 m, still short of the road's
  // end at 20 m, where the speed would change.
  _game.Frames(30);
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 10.0f);
}

struct ChangeCase {
  const char* name;
  State from;
  State to;
};

class NoRamp : public PlayerTest, public testing::WithParamInterface<ChangeCase> {};

// Both changes are made without a frame between them, and the 90 frames after them outlast the
// one-second ramp, so a run started by mistake would show as speed.
TEST_P(NoRamp, OnlyStartToProcessStartsTheRun) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(1);
  Ui().SetCurentState(GetParam().from);
  Ui().SetCurentState(GetParam().to);
  _game.Frames(90);
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 0.0f);
}

// Win and Fail to Process show that arriving in Process is not enough, and Start to Fail that
// leaving Start is not enough.
INSTANTIATE_TEST_SUITE_P(Player, NoRamp,
                         testing::Values(ChangeCase{"WinToProcess", State::Win, State::Process},
                                         ChangeCase{"FailToProcess", State::Fail, State::Process},
                                         ChangeCase{"WinToFail", State::Win, State::Fail},
                                         ChangeCase{"StartToFail", State::Start, State::Fail}),
                         named_cases::CaseName{});

TEST_F(PlayerTest, TheEndOfTheRoadSwitchesToTheFinishPathOnce) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(1);
  Ui().SetCurentState(State::Process);
  // Kept from before the switch, to show later that the follower has really left the road.
  platform::Path* road = Follower().GetPath();
  int frames = 0;
  // The limit of 600 frames, or 10 s, turns a runner that does not arrive into a failed assertion
  // instead of an endless loop.
  while (!Runner().IsFinishMode() && frames < 600) {
    _game.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(Runner().IsFinishMode());
  // The out-quad ramp covers 10 x 2/3 m in its second; the other 13 1/3 m take 1 1/3 s.
  EXPECT_NEAR(frames / 60.0, 7.0 / 3.0, 0.05);
  EXPECT_EQ(Follower().GetPath(), Found(Finish::Default(), "Finish").Spline());
  EXPECT_NE(Follower().GetPath(), road);
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 5.0f);
  // The follower has to begin the new path near its start: 0.05 of 20 m is 1 m.
  EXPECT_LT(Follower().Percent(), 0.05);
  // Reaching the end of the finish path does not switch again.
  _game.Frames(300);
  // At 5 m/s, 300 frames would cover 25 m, more than the 20 m ramp, so the end has been reached by
  // now.
  EXPECT_DOUBLE_EQ(Follower().Percent(), 1.0);
  EXPECT_EQ(Follower().GetPath(), Found(Finish::Default(), "Finish").Spline());
}

// The out-quad ramp covers 3 m in about 0.6 s: the finish comes while it still runs, and the
// ramp must not go on to push the runner up the steps at the road's speed.
TEST_F(PlayerTest, AFinishDuringTheRampKeepsTheFinishSpeed) {
  // Replaces the 20 m level from the constructor, and so must come before Load().
  _game.Write("levels/level.json", Level(3.0f));
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(1);
  Ui().SetCurentState(State::Process);
  int frames = 0;
  while (!Runner().IsFinishMode() && frames < 120) {
    _game.Frames(1);
    ++frames;
  }
  ASSERT_TRUE(Runner().IsFinishMode());
  // The ramp takes 60 frames, so a finish before frame 50 is certain to fall inside it; otherwise
  // the loop below would prove nothing.
  ASSERT_LT(frames, 50) << "the finish came after the ramp";
  // 60 more frames go well past the moment the ramp would have ended, so a ramp still writing the
  // speed would be caught.
  for (int frame = 1; frame <= 60; ++frame) {
    _game.Frames(1);
    ASSERT_FLOAT_EQ(Follower().FollowSpeed(), 5.0f) << "frame " << frame << " after the finish";
  }
}

TEST_F(PlayerTest, AFailDuringTheRampStopsTheRunnerForGood) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(1);
  Ui().SetCurentState(State::Process);
  // A third of the way through the ramp, where the speed is about 5.6.
  _game.Frames(20);
  Runner().PlayerFail();
  EXPECT_EQ(Ui().CurentState(), State::Fail);
  // Carries on to frame 80; a ramp left alive would have reached its full speed of 10 by then.
  _game.Frames(60);
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 0.0f);
}

TEST_F(PlayerTest, WinningStoresTheTimeAndSetsTheState) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // Moves the clock on, so that the stored time is compared with a value other than zero.
  _game.Frames(30);
  Ui().SetCurentState(State::Process);
  Runner().PlayerWin();
  EXPECT_TRUE(Runner().IsWin());
  // An exact comparison works because no frame runs between the win and this line, so the clock
  // has not moved.
  EXPECT_FLOAT_EQ(Runner().WinTime(), _game.scene->GetClock().Time());
  EXPECT_EQ(Ui().CurentState(), State::Win);
}

TEST_F(PlayerTest, ALevelDestroyedMidRampLeavesNoTweenBehind) {
  ASSERT_TRUE(_game.Load()) << _game.errors;
  _game.Frames(1);
  Ui().SetCurentState(State::Process);
  _game.Frames(10);
  // Replaces the level 10 frames into the ramp, while the tween still has 50 frames to go; the
  // frames that follow would run it to its end if it had survived.
  Found(LevelManager::Default(), "LevelManager").RestartLevel();
  _game.Frames(60);
  // The new runner stands: the old ramp died with the old follower.
  EXPECT_FLOAT_EQ(Follower().FollowSpeed(), 0.0f);
}

}  // namespace
}  // namespace game
