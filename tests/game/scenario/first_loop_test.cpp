// The game's own content played headless through the real scene, clock, data and input: what a
// player sees from start-up to the end of the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "game/ui/process_panel.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using State = UIManager::State;
// Portrait 9:16. Taps are aimed at positions the canvas lays out for this size, so it is set in
// Open before any element is looked up.
constexpr platform::Vec2 SCREEN{540.0f, 960.0f};

// Plays the shipped content through one session per test. Each test calls Open first, then
// alternates Frames and Tap and reads the screens back by their scene paths.
class FirstLoop : public testing::Test {
 protected:
  // Called by the test instead of from SetUp, so that a test can start capturing the log before
  // the session exists and can choose whether the debug keys work.
  void Open(bool debugKeys = false) {
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .keepPrefsInMemory = true,
                           .debugKeys = debugKeys});
    ASSERT_TRUE(_session) << "the game's content does not load";
    Scene().System<platform::Canvas>().SetScreenSize(SCREEN);
  }
  platform::Scene& Scene() { return _session->GetScene(); }
  // Sixty frames make one second of game time, so Frames(16) is about 0.27 s.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
  }
  platform::Object& Find(std::string_view path) {
    return Found(Scene().Find(path), "object " + std::string(path) + " in the scene");
  }
  std::string LabelText(std::string_view path) {
    return Found(Find(path).GetComponent<platform::Label>(), "Label on " + std::string(path))
        .Text();
  }
  // Where a player taps to press this element.
  platform::Vec2 Centre(std::string_view path) {
    return Found(Find(path).GetComponent<platform::RectTransform>(),
                 "RectTransform on " + std::string(path))
        .ScreenPosition();
  }
  // The tap is timed 0.01 s ahead, inside the next frame of about 0.017 s, and the three frames
  // run here let the game take it in before the caller checks anything. Each call replaces the
  // previous input source, so positions must be worked out for the screen as it is now.
  void Tap(platform::Vec2 at) {
    platform::InputScript script;
    script.Tap(Scene().GetClock().TimeAsDouble() + 0.01, at);
    Scene().System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(script)));
    Frames(3);
  }

  std::unique_ptr<GameSession> _session;
};

TEST_F(FirstLoop, StartUpAnnouncesItselfBeforeTheServicesAreSetUp) {
  // Capturing must begin before Open, because the records looked for are written while the session
  // starts.
  platform::LogCapture log;
  Open();
  const auto& records = log.Records();
  const auto novu = std::find_if(records.begin(), records.end(),
                                 [](const auto& r) { return r.text == "NOVU SETUP!"; });
  const auto setup = std::find_if(records.begin(), records.end(),
                                  [](const auto& r) { return r.id == "services.setup"; });
  // Both records must exist before their order means anything: a missing setup record would give
  // the end iterator, and the comparison below would then pass for any announcement found.
  ASSERT_NE(novu, records.end());
  ASSERT_NE(setup, records.end());
  EXPECT_LT(novu, setup);
  EXPECT_EQ(log.Count("services.setup"), 1u);
}

TEST_F(FirstLoop, AFirstRunShowsLevelOneAndTheBalance) {
  Open();
  // Fixes the balance before the first frame, so the expected text does not depend on what a new
  // player starts with.
  Scene().System<platform::Prefs>().SetInt(MoneyManager::KEY, 0);
  Frames(2);
  // Level indices count from zero while titles count from one, so index 0 goes with "Level 1".
  EXPECT_EQ(Found(LevelManager::Default(), "LevelManager").CurrentLevelIndex, 0);
  EXPECT_EQ(LabelText("Screens/Start/Safe/LevelTitle"), "Level 1");
  // The label's raw text is compared, with the sprite tag that follows the amount.
  EXPECT_EQ(LabelText("Screens/Start/Safe/MoneyPill/Money"), "0<sprite index=0>");
  EXPECT_TRUE(Find("Screens/Start").ActiveSelf());
  EXPECT_FALSE(Find("Screens/Process").ActiveSelf());
  EXPECT_FALSE(Find("Screens/Win").ActiveSelf());
  EXPECT_FALSE(Find("Screens/Fail").ActiveSelf());
}

TEST_F(FirstLoop, TheStartButtonStartsTheRunAndTheScreensFade) {
  Open();
  Frames(10);
  Tap(Centre("Screens/Start/Safe/StartButton"));
  EXPECT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), State::Process);
  EXPECT_TRUE(Find("Screens/Process").ActiveSelf());
  // The start screen ignores touches at once and is gone a quarter of a second later.
  EXPECT_FALSE(Found(Find("Screens/Start").GetComponent<platform::CanvasGroup>(),
                     "CanvasGroup on Screens/Start")
                   .BlocksRaycasts());
  // With the three frames of the tap this makes 19, about 0.32 s, just past the quarter-second
  // fade.
  Frames(16);
  EXPECT_FALSE(Find("Screens/Start").ActiveSelf());
  EXPECT_FLOAT_EQ(Found(Find("Screens/Process").GetComponent<platform::CanvasGroup>(),
                        "CanvasGroup on Screens/Process")
                      .Alpha(),
                  1.0f);
  EXPECT_EQ(LabelText("Screens/Process/Safe/Level"), "Level 1");
  Frames(60);
  EXPECT_TRUE(Found(Player::Default(), "Player").IsMoving());
}

// A stored progress counter, an optional level picked by its place in the list, and the title both
// screens should show. An empty chosen leaves the level to progress.
struct TitleCase {
  const char* name;
  int passed;                 // the stored counter of levels passed
  std::optional<int> chosen;  // --level
  const char* title;
};

class LevelTitle : public FirstLoop, public testing::WithParamInterface<TitleCase> {};

TEST_P(LevelTitle, NamesTheLevelBeingPlayed) {
  const TitleCase& c = GetParam();
  Open();
  platform::Prefs& prefs = Scene().System<platform::Prefs>();
  // Progress is stored after Open but before the first frame, so the title read below reflects it.
  prefs.SetInt(LevelManager::PREFS_KEY_LEVEL_ID, c.passed);
  LevelManager& levels = Found(LevelManager::Default(), "LevelManager");
  // The index counts from zero and wins over progress for the title: 4 chosen with 0 passed gives
  // "Level 5", while 11 passed and nothing chosen gives "Level 12".
  if (c.chosen) levels.PlayLevelAt(*c.chosen);
  Frames(10);
  EXPECT_EQ(LabelText("Screens/Start/Safe/LevelTitle"), c.title);
  Tap(Centre("Screens/Start/Safe/StartButton"));
  Frames(20);
  EXPECT_EQ(LabelText("Screens/Process/Safe/Level"), c.title);
  // Checked after the run has begun, so neither choosing the level nor starting it may write the
  // counter.
  EXPECT_EQ(prefs.GetInt(LevelManager::PREFS_KEY_LEVEL_ID), c.passed)
      << "choosing a level changed the player's progress";
}

INSTANTIATE_TEST_SUITE_P(
    FirstLoop, LevelTitle,
    testing::Values(TitleCase{"ProgressNamesTheLevel", 3, {}, "Level 4"},
                    TitleCase{"ProgressPastTheListCountsOn", 11, {}, "Level 12"},
                    TitleCase{"ChosenLevelByItsPlaceInTheList", 0, 4, "Level 5"},
                    TitleCase{"ChosenFirstLevelOfAPlayerFarAhead", 11, 0, "Level 1"}),
    named_cases::CaseName{});

TEST_F(FirstLoop, FailingAndRestartingReloadsTheSameLevel) {
  Open(/*debugKeys=*/true);
  // Plays index 1 while the stored counter stays 0. The two differ on purpose: a restart that went
  // back to progress would load index 0 and be caught below.
  Found(LevelManager::Default(), "LevelManager").SelectLevel(1, false);
  Frames(10);
  Tap(Centre("Screens/Start/Safe/StartButton"));
  Frames(60);
  // A Ref rather than a plain pointer, because it turns false once its object is destroyed; that
  // is how the test sees that the old level is gone.
  platform::Ref<Player> runner = Player::Default();
  // The debug key stands in for what would make a player fail.
  platform::InputScript script;
  script.Press(Scene().GetClock().TimeAsDouble() + 0.01, platform::Key::F2);
  Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  Frames(3);
  ASSERT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), State::Fail);
  // A third of a second, longer than a quarter-second screen fade, before the restart button is
  // tapped.
  Frames(20);
  Tap(Centre("Screens/Fail/RestartButton"));
  EXPECT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), State::Start);
  EXPECT_FALSE(runner) << "the failed level is replaced";
  EXPECT_EQ(Found(LevelManager::Default(), "LevelManager").CurrentLevelIndex, 1);
  EXPECT_EQ(Scene().System<platform::Prefs>().GetInt(LevelManager::PREFS_KEY_LEVEL_ID), 0);
  Frames(20);
  EXPECT_TRUE(Find("Screens/Start").ActiveSelf());
  EXPECT_FALSE(Find("Screens/Fail").ActiveSelf());
  // The new runner must stand still until the start button is pressed again.
  EXPECT_FLOAT_EQ(Found(Found(Player::Default(), "Player").Follower(), "PathFollower on the runner")
                      .FollowSpeed(),
                  0.0f);
}

TEST_F(FirstLoop, WinningPaysTheRunsCoinsAndNextMovesToTheNextLevel) {
  Open(/*debugKeys=*/true);
  Frames(10);
  Tap(Centre("Screens/Start/Safe/StartButton"));
  Frames(60);
  platform::Prefs& prefs = Scene().System<platform::Prefs>();
  // The award is measured as a difference from this balance, so the test holds whatever the player
  // starts with.
  const int before = MoneyManager::GetMoney(prefs);
  // Five coins stand in for a run's pickups; the debug key wins on the road, on the lowest stage.
  ProcessPanel& runScreen = Found(ProcessPanel::Default(), "ProcessPanel");
  runScreen.SetMoney(5);
  platform::InputScript script;
  script.Press(Scene().GetClock().TimeAsDouble() + 0.01, platform::Key::F4);
  Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  Frames(3);
  ASSERT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), State::Win);
  // Compares with Money() instead of a literal 5, since coins still flying when the run is won can
  // raise the count.
  EXPECT_EQ(MoneyManager::GetMoney(prefs), before + runScreen.Money())
      << "the award of 5 is stored as the win screen shows";
  EXPECT_EQ(LabelText("Screens/Win/Safe/Title"), "Level 1 passed!");
  // Five seconds let the flying coins land. The expected balance is then worked out again: if two
  // more arrived, Money() would be 7 and the stored balance before + 7.
  Frames(60 * 5);
  // Coins still in the air at the win land on the balance unmultiplied, and count in Money.
  const int stored = before + runScreen.Money();
  EXPECT_EQ(MoneyManager::GetMoney(prefs), stored);
  EXPECT_EQ(LabelText("Screens/Win/Safe/MoneyPill/Money"),
            std::to_string(stored) + "<sprite index=0>");
  Tap(Centre("Screens/Win/Safe/NextButton"));
  EXPECT_EQ(Found(UIManager::Default(), "UIManager").CurentState(), State::Start);
  EXPECT_EQ(Found(LevelManager::Default(), "LevelManager").CurrentLevelIndex, 1);
  EXPECT_EQ(prefs.GetInt(LevelManager::PREFS_KEY_LEVEL_ID), 1);
  // Moving on must not pay the award a second time.
  EXPECT_EQ(MoneyManager::GetMoney(prefs), stored);
  EXPECT_EQ(LabelText("Screens/Start/Safe/MoneyPill/Money"),
            std::to_string(stored) + "<sprite index=0>");
  EXPECT_EQ(LabelText("Screens/Start/Safe/LevelTitle"), "Level 2");
}

class EveryLevel : public FirstLoop, public testing::WithParamInterface<int> {};

// The bot has 120 seconds to win the level. The stored last index is read with a fallback of -1,
// so on level 0 a key that was never written cannot pass for the right answer.
TEST_P(EveryLevel, AutoplayWinsIt) {
  Open();
  // The level is selected before autoplay starts, and the report must name the same index.
  Found(LevelManager::Default(), "LevelManager").SelectLevel(GetParam(), false);
  const AutoplayReport report = RunAutoplay(Scene(), {.seconds = 120.0});
  EXPECT_EQ(report.result, "win");
  EXPECT_EQ(report.level, GetParam());
  EXPECT_GE(report.stage, 1);
  EXPECT_LE(report.stage, 10);
  EXPECT_GT(report.coins, 0);
  // Pickups, barriers and the finish steps have had their say, within the tuning's bounds; the
  // steps can leave the body shorter than a barrier cut would, down to their own floor.
  const GameDataMain& tuning = Found(GameDataMain::Default(), "GameDataMain");
  EXPECT_GE(report.height, UserControll::FINISH_HEIGHT_FLOOR);
  EXPECT_LE(report.height, tuning.maxHeight);
  // Quitting stores the level that was up.
  EXPECT_EQ(Scene().System<platform::Prefs>().GetInt(LevelManager::PREFS_KEY_LAST_INDEX, -1),
            GetParam());
}

// Zero-based indices, so 7 is the level titled "Level 8".
INSTANTIATE_TEST_SUITE_P(FirstLoop, EveryLevel, testing::Values(0, 1, 2, 3, 4, 5, 6, 7));

}  // namespace
}  // namespace game
