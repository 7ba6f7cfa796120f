// The in-run screen through the real scene and clock: the game's own in-run screen over the
// game's runner on a straight road, with one pickup 8 m ahead.
#include "game/ui/process_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/core/money_manager.h"
#include "game/ui/money_animation.h"
#include "platform/core/object.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_world.h"
#include "platform/tween/tweens.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using State = UIManager::State;

constexpr std::string_view PICKUP =
    R"({"template": "templates/health_point", "name": "Pickup",
        "transform": {"position": [0, 0, 8]}})";

// The balance is not zero, so the run's own coins and the stored total can be told apart: after
// one landing Money() is 1 while the store and the counter say 101.
constexpr int STORED = 100;

class ProcessPanelTest : public testing::Test {
 protected:
  // The screen templates and the scene that names them are written here because SetUp loads the
  // level, and the load has to find them already in place.
  ProcessPanelTest() : _level(PICKUP) {
    for (const char* file : {"process.json", "coin_icon.json"}) {
      _level.game.Write(std::string("templates/screens/") + file,
                        test::ShippedScreenTemplate(file));
    }
    _level.game.Write(
        "scene.json",
        test::ScreensScene(
            {.process = R"({"template": "templates/screens/process", "name": "Process"})"}));
  }

  void SetUp() override {
    ASSERT_TRUE(_level.Load()) << _level.game.errors;
    platform::RenderWorld::Of(_level.Scene())
        .SetScreenSize(static_cast<int>(test::RoadLevel::SCREEN.x),
                       static_cast<int>(test::RoadLevel::SCREEN.y));
    // Set after the load, when the scene's Prefs exist, and before a test brings up the in-run
    // screen, whose counter is then expected to read 100.
    Prefs().SetInt(MoneyManager::KEY, STORED);
  }

  platform::Prefs& Prefs() { return _level.Scene().System<platform::Prefs>(); }
  int Stored() { return MoneyManager::GetMoney(Prefs()); }
  ProcessPanel& Screen() { return Found(ProcessPanel::Default(), "ProcessPanel"); }
  MoneyAnimation& Anim() { return Found(Screen().MoneyAnim(), "MoneyAnimation"); }
  platform::RectTransform& Target() { return Found(Anim().MoneyTarget(), "_moneyTarget"); }
  platform::Transform& TargetTransform() { return Target().GetTransform(); }
  // A flying icon is a child of the counter's target, so the child count is the number of coins in
  // flight. This holds as long as the target has no other children.
  std::size_t CoinsInFlight() { return TargetTransform().ChildCount(); }
  // Because the icon's parent is the target, its LocalPosition() is its offset from the counter's
  // coin: a length near 0 means it has arrived.
  platform::RectTransform& Icon(std::size_t index) {
    return Found(TargetTransform().Child(index).Owner().GetComponent<platform::RectTransform>(),
                 "RectTransform on a coin icon");
  }
  std::string CounterText() {
    return Found(Found(_level.Scene().Find("Screens/Process/Safe/MoneyPill/Money"),
                       "the counter's label object")
                     .GetComponent<platform::Label>(),
                 "Label on the counter")
        .Text();
  }
  platform::CanvasGroup& Tutorial() { return Found(Screen().FinishTutorial(), "_finishTutorial"); }
  float TutorialScale() { return Tutorial().GetTransform().LocalScale().x; }
  // A point the camera sees, ahead of the runner.
  platform::Vec3 Ahead() {
    return _level.Runner().GetTransform().Position() + platform::Vec3(0, 1, 6);
  }

  test::RoadLevel _level;
};

TEST_F(ProcessPanelTest, APickupFliesOneCoinThatLandsOnTheCounterAndIsStored) {
  _level.StartRun();
  _level.Steps(1);
  EXPECT_EQ(CounterText(), "100<sprite index=0>");
  // The wait is bounded: if the runner never meets the pickup, the loop gives up after 300 steps
  // and the assertion below fails instead of the test hanging.
  for (int i = 0; i < 300 && CoinsInFlight() == 0; ++i) _level.Steps(1);
  ASSERT_EQ(CoinsInFlight(), 1u) << "the pickup sends one coin";
  EXPECT_GT(glm::length(Icon(0).LocalPosition()), 100.0f) << "it starts at the pickup, not there";

  _level.Seconds(1.04);  // the travel is over: the icon sits on the counter's coin and shrinks
  ASSERT_EQ(CoinsInFlight(), 1u);
  EXPECT_NEAR(glm::length(Icon(0).LocalPosition()), 0.0f, 1e-3f);
  // Arriving is not yet landing. The coin counts only once the icon has finished shrinking, so
  // neither the run's money nor the store has moved here.
  EXPECT_EQ(Screen().Money(), 0);
  EXPECT_EQ(Stored(), STORED);

  _level.Seconds(0.22);
  EXPECT_EQ(Screen().Money(), 1);
  EXPECT_EQ(Stored(), STORED + 1);
  EXPECT_EQ(CounterText(), "101<sprite index=0>");
  // The coin is counted before its icon leaves the hierarchy, so the child count is read one step
  // later.
  _level.Steps(1);
  EXPECT_EQ(CoinsInFlight(), 0u) << "the landed icon is gone";
}

// The runner stands (the start screen is up), so no pickup adds coins of its own.
TEST_F(ProcessPanelTest, CoinsOfOneFrameSwerveApartButStartEndAndLandTogether) {
  // No step runs between the three calls, so the coins share a launch frame and a start point, and
  // only their swerve can separate them.
  for (int i = 0; i < 3; ++i) Screen().AddCoin(Ahead());
  ASSERT_EQ(CoinsInFlight(), 3u);
  const platform::Vec2 start = Icon(0).LocalPosition();
  EXPECT_GT(glm::length(start), 100.0f);
  EXPECT_NEAR(glm::distance(Icon(1).LocalPosition(), start), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(Icon(2).LocalPosition(), start), 0.0f, 1e-3f);

  _level.Seconds(0.5);
  EXPECT_GT(glm::distance(Icon(0).LocalPosition(), Icon(1).LocalPosition()), 1.0f);
  EXPECT_GT(glm::distance(Icon(1).LocalPosition(), Icon(2).LocalPosition()), 1.0f);

  // 1.1 s after the launch all three sit on the target but are still uncounted. The 0.2 s that
  // follow complete them together, taking the total from 0 to 3 and the store from 100 to 103.
  _level.Seconds(0.6);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(glm::length(Icon(i).LocalPosition()), 0.0f, 1e-3f);
  EXPECT_EQ(Screen().Money(), 0);
  _level.Seconds(0.2);
  EXPECT_EQ(Screen().Money(), 3);
  EXPECT_EQ(Stored(), STORED + 3);
  EXPECT_EQ(CounterText(), "103<sprite index=0>") << "the counter shows the stored balance";
}

TEST_F(ProcessPanelTest, ACoinLaunchedOnTheTargetStaysThereAndStillCompletes) {
  int completed = 0;
  // Launching from the target's own screen position makes the flight's offset zero. The line and
  // the sideways swerve both scale with that offset, so the icon must not move at all, and a
  // division by the distance would show up here as a failed comparison.
  const platform::Vec2 at = Target().ScreenPosition();
  Anim().PlayGemUpAnim(
      platform::Vec3(at, 0.0f), [&completed] { ++completed; }, false);
  for (int i = 0; i < 60; ++i) {
    _level.Steps(1);
    ASSERT_EQ(CoinsInFlight(), 1u);
    ASSERT_NEAR(glm::length(Icon(0).LocalPosition()), 0.0f, 1e-3f) << "frame " << i;
  }
  // A flight of no length still takes its time: the callback has not run after the 60 steps, and
  // runs exactly once in the 0.1 s after them.
  EXPECT_EQ(completed, 0);
  _level.Seconds(0.1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Screen().Money(), 1) << "the screen hears its animator's every landing";
}

TEST_F(ProcessPanelTest, ACoinInFlightWhenTheScreenHidesStillCounts) {
  _level.StartRun();
  _level.Steps(2);
  Screen().AddCoin(Ahead());
  // The state change hides the screen while its coin is in the air. The landing must still be
  // counted and stored although the screen's object is inactive by then.
  Found(UIManager::Default(), "UIManager").SetCurentState(State::Fail);
  _level.Seconds(0.5);
  ASSERT_FALSE(Screen().Owner().ActiveSelf());
  _level.Seconds(0.9);
  EXPECT_EQ(Screen().Money(), 1);
  EXPECT_EQ(Stored(), STORED + 1);
}

TEST_F(ProcessPanelTest, EachShowStartsTheRunsCoinsFromNought) {
  UIManager& ui = Found(UIManager::Default(), "UIManager");
  ui.SetCurentState(State::Process);
  // Stands in for coins of an earlier run. It leaves the stored balance alone, which is why the
  // counter still reads 100 at the end while the run's count returns to 0.
  Screen().SetMoney(7);
  ui.SetCurentState(State::Fail);
  ui.SetCurentState(State::Start);
  _level.Steps(1);
  ui.SetCurentState(State::Process);
  EXPECT_EQ(Screen().Money(), 0);
  EXPECT_EQ(CounterText(), "100<sprite index=0>");
}

TEST_F(ProcessPanelTest, TheFinishTutorialIsAuthoredInvisibleAndPulsesOnTheFinish) {
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 0.0f);
  EXPECT_FALSE(Tutorial().BlocksRaycasts()) << "it must never catch the jump's taps";
  _level.StartRun();
  _level.Steps(2);
  // The finish is announced directly, with no finish on this road. The tutorial must take its
  // starting pose, half size and transparent, within the call, before another frame is stepped.
  _level.Runner().PlayerFinished();
  EXPECT_FLOAT_EQ(TutorialScale(), 0.5f);
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 0.0f);
  _level.Seconds(0.5);
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 1.0f);
  // Both start outside the expected range of 1.0 to 1.1, so the first sample replaces them. The
  // 100 steps must span a whole pulse for both ends to be seen.
  float low = 2.0f;
  float high = 0.0f;
  for (int i = 0; i < 100; ++i) {
    _level.Steps(1);
    low = std::min(low, TutorialScale());
    high = std::max(high, TutorialScale());
  }
  EXPECT_NEAR(low, 1.0f, 0.01f);
  EXPECT_NEAR(high, 1.1f, 0.01f);
}

TEST_F(ProcessPanelTest, ShowingTheTutorialAgainRestartsItAndEndsTheFirstPulse) {
  Screen().SwitchFinishTutorial(true);
  _level.Seconds(0.8);
  ASSERT_GT(TutorialScale(), 1.0f) << "pulsing";
  Screen().SwitchFinishTutorial(true);
  EXPECT_FLOAT_EQ(TutorialScale(), 0.5f);
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 0.0f);
  _level.Seconds(0.8);
  // KillTweensOf() returns how many tweens it ended, so it serves as a count. A first pulse that
  // survived the restart would make it 2.
  EXPECT_EQ(_level.Scene().System<platform::Tweens>().KillTweensOf(Screen()), 1)
      << "one pulse, the second one's";
}

TEST_F(ProcessPanelTest, HidingThePulsingTutorialJumpsToFullThenShrinksAway) {
  Screen().SwitchFinishTutorial(true);
  _level.Seconds(0.8);
  Screen().SwitchFinishTutorial(false);
  // Caught in mid-pulse, the scale is somewhere above 1, so hiding first snaps to full size and
  // opacity and only then fades. After 0.26 s the fade is part way, and in the end the pose is the
  // one a new show starts from.
  EXPECT_FLOAT_EQ(TutorialScale(), 1.0f);
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 1.0f);
  _level.Seconds(0.26);
  EXPECT_GT(Tutorial().Alpha(), 0.0f);
  EXPECT_LT(Tutorial().Alpha(), 1.0f);
  _level.Seconds(1.0);
  EXPECT_FLOAT_EQ(TutorialScale(), 0.5f);
  EXPECT_FLOAT_EQ(Tutorial().Alpha(), 0.0f);
  EXPECT_EQ(_level.Scene().System<platform::Tweens>().KillTweensOf(Screen()), 0)
      << "no pulse after a hide";
}

using named_cases::PrintTo;

// One point of a coin's flight: t runs from 0 at the launch to 1 at the target, which is the
// origin, and the sign of wobble picks the side of the swerve.
struct PathCase {
  const char* name;
  float t;
  float wobble;
  platform::Vec2 expected;
};

class CoinPath : public testing::TestWithParam<PathCase> {};

// From (100, 40): the side direction is (40, -100).
TEST_P(CoinPath, FollowsTheLineAndSwervesOnlyInBetween) {
  const PathCase& c = GetParam();
  const platform::Vec2 at = CoinFlightPosition({100.0f, 40.0f}, c.t, c.wobble);
  EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
}

// Half way the straight line is at (50, 20). A wobble of 0.5 adds half the side direction, (20,
// -50), giving (70, -30), and -0.5 subtracts it, giving (30, 70). At a quarter the line is at (75,
// 30) and the swerve has half its strength: (10, -25) gives (85, 5).
INSTANTIATE_TEST_SUITE_P(
    Cases, CoinPath,
    testing::Values(PathCase{"LeavesFromTheStart", 0.0f, 0.5f, {100.0f, 40.0f}},
                    PathCase{"SwervesMostHalfWay", 0.5f, 0.5f, {70.0f, -30.0f}},
                    PathCase{"SwervesTheOtherWay", 0.5f, -0.5f, {30.0f, 70.0f}},
                    PathCase{"QuarterWayHalfTheSwerve", 0.25f, 0.5f, {85.0f, 5.0f}},
                    PathCase{"ArrivesOnTheOrigin", 1.0f, 0.5f, {0.0f, 0.0f}}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
