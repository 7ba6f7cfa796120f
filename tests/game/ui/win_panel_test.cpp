// The win screen through the real scene and clock: the game's own four screens over a runner
// that wins on a ten-stage finish, with two levels to move on between.
#include "game/ui/win_panel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "game/ui/money_animation.h"
#include "game/ui/process_panel.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "tests/game/finish/finish_fixture.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using State = UIManager::State;

// Ten stages, 40 to 4 long on an 80-unit finish path: stage k covers its last 80 - 8k units.
const std::vector<float> TEN_STAGES{40, 36, 32, 28, 24, 20, 16, 12, 8, 4};
float RemainingOn(int stageIndex) { return 80.0f - 8.0f * static_cast<float>(stageIndex) - 4.0f; }

constexpr std::string_view WIN = "Screens/Win/Safe/";
constexpr std::string_view SPRITE = "<sprite index=0>";

// The amount of a money label, or -1 when it is no whole number followed by the coin sprite
// (an exponent, a fraction, a missing sprite).
long long AmountOf(const std::string& text) {
  if (text.size() <= SPRITE.size() || !text.ends_with(SPRITE)) return -1;
  const std::string digits = text.substr(0, text.size() - SPRITE.size());
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::stoll(digits);
}

class WinScreen {
 public:
  static constexpr double STEP = 0.02;

  explicit WinScreen(platform::PrefsStore prefs = {}) : _finish(test::FinishLevel(TEN_STAGES)) {
    game().prefs = std::move(prefs);
    game().Write("levels/level2.json", test::FinishLevel(TEN_STAGES));
    for (const char* file :
         {"start.json", "process.json", "win.json", "fail.json", "coin_icon.json"}) {
      game().Write(std::string("templates/screens/") + file, test::ShippedScreenTemplate(file));
    }
    game().Write(
        "scene.json",
        test::ScreensScene(
            {.start = R"({"template": "templates/screens/start", "name": "Start"})",
             .process = R"({"template": "templates/screens/process", "name": "Process"})",
             .win = R"({"template": "templates/screens/win", "name": "Win"})",
             .fail = R"({"template": "templates/screens/fail", "name": "Fail"})",
             .levels = R"([{"LevelPrefab": "levels/level"}, {"LevelPrefab": "levels/level2"}])",
             .playerIgnoresPlayer = false}));
  }

  bool Load(int storedBalance, int levelsPassed = 0) {
    game().prefs.SetInt(MoneyManager::KEY, storedBalance);
    game().prefs.SetInt(LevelManager::PREFS_KEY_LEVEL_ID, levelsPassed);
    if (!game().Load()) return false;
    Scene().System<platform::Canvas>().SetScreenSize({1080.0f, 1920.0f});
    Steps(2);
    return true;
  }

  // Plays into the finish and wins on stage `stageIndex` with `runCoins` coins collected.
  void WinWith(int runCoins, int stageIndex) {
    Ui().SetCurentState(State::Process);
    Steps(2);
    Found(ProcessPanel::Default(), "ProcessPanel").SetMoney(runCoins);
    _finish.PlaceOnRamp(RemainingOn(stageIndex));
    Found(Player::Default(), "Player").PlayerWin();
    _shownAt = Scene().GetClock().TimeAsDouble();
    anim().onAnimCompleted.Subscribe(Screen(), [this] { ++landed; });
  }

  void SlideTo(int stageIndex) { _finish.PlaceOnRamp(RemainingOn(stageIndex)); }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(STEP);
  }
  // Runs on until `seconds` after the win screen showed.
  void Until(double seconds) {
    while (Scene().GetClock().TimeAsDouble() - _shownAt < seconds - 1e-6) Steps(1);
  }
  void Tap(platform::Vec2 at) {
    platform::InputScript script;
    script.Tap(Scene().GetClock().TimeAsDouble() + 0.01, at);
    Scene().System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(script)));
    Steps(3);
  }

  platform::Scene& Scene() { return *game().scene; }
  test::GameContent& game() { return _finish.game; }
  UIManager& Ui() { return Found(UIManager::Default(), "UIManager"); }
  LevelManager& Levels() { return Found(LevelManager::Default(), "LevelManager"); }
  WinPanel& Screen() {
    return Found(Found(Scene().Find("Screens/Win"), "the win screen").GetComponent<WinPanel>(),
                 "WinPanel on the win screen");
  }
  MoneyAnimation& anim() { return Found(Screen().MoneyAnim(), "MoneyAnimation on the win screen"); }
  platform::Button& Next() { return Found(Screen().ButtonNext(), "_buttonNext"); }
  float NextAlpha() {
    return Found(Next().GetComponent<platform::Image>(), "Image on the next button").GetColor().a;
  }
  std::string Text(std::string_view path) {
    return Found(Found(Scene().Find(path), std::string(path)).GetComponent<platform::Label>(),
                 "Label on " + std::string(path))
        .Text();
  }
  std::string WinText(std::string_view path) { return Text(std::string(WIN) + std::string(path)); }
  std::string LevelMoney() { return WinText("Reward/LevelPulse/LevelMoney"); }
  std::string Multiplier() { return WinText("Reward/Multiplier/Text"); }
  std::string Total() { return WinText("MoneyPill/Money"); }
  int Stored() { return MoneyManager::GetMoney(Scene().System<platform::Prefs>()); }
  int StoredLevels() { return Scene().System<platform::Prefs>().GetInt("CurrentLevelCount"); }

  int landed = 0;

 private:
  test::FinishScene _finish;
  double _shownAt = 0.0;
};

using named_cases::PrintTo;

struct CountUpCase {
  const char* name;
  int balance;         // stored before the win
  int runCoins;        // ProcessPanel.Money at the win
  int stageIndex;      // 0-based stage under the runner at the win
  int coins;           // coin icons flown
  long long lastDown;  // the level money's last value before it drops to 0
  long long lastStep;  // the total before the last coin lands
};

class WinCountUp : public testing::TestWithParam<CountUpCase> {};

TEST_P(WinCountUp, CountsUpFliesTheCoinsAndShowsTheAwardStoredAtTheWin) {
  const CountUpCase& c = GetParam();
  WinScreen win;
  ASSERT_TRUE(win.Load(c.balance)) << win.game().errors;
  win.WinWith(c.runCoins, c.stageIndex);
  const int stage = c.stageIndex + 1;
  const long long award = static_cast<long long>(c.runCoins) * stage;
  EXPECT_EQ(win.Stored(), c.balance + award) << "stored the moment the screen shows";

  win.Until(0.3);
  EXPECT_EQ(AmountOf(win.LevelMoney()), c.runCoins);
  EXPECT_EQ(win.Multiplier(), "x" + std::to_string(stage));
  EXPECT_EQ(AmountOf(win.Total()), c.balance) << "the total climbs from the balance before";
  EXPECT_FLOAT_EQ(win.NextAlpha(), 0.0f);

  // The level money's values and the total's, each time they change, to the end.
  std::vector<long long> levelMoney{AmountOf(win.LevelMoney())};
  std::vector<long long> totals{AmountOf(win.Total())};
  const double end = 0.6 + 0.2 * stage + 2.0 + 1.25 + 0.2;
  while (win.Scene().GetClock().TimeAsDouble() < end + 10.0) {
    win.Steps(1);
    if (const long long v = AmountOf(win.LevelMoney()); v != levelMoney.back()) {
      levelMoney.push_back(v);
    }
    if (const long long v = AmountOf(win.Total()); v != totals.back()) totals.push_back(v);
    if (win.landed == c.coins && win.NextAlpha() == 1.0f) break;
  }
  win.Steps(30);

  EXPECT_EQ(win.landed, c.coins);
  EXPECT_EQ(win.Stored(), c.balance + award) << "the coins only show the award";
  EXPECT_FLOAT_EQ(win.NextAlpha(), 1.0f);
  EXPECT_EQ(AmountOf(win.LevelMoney()), 0);
  for (long long v : levelMoney) EXPECT_GE(v, 0) << "every level money prints whole";
  for (long long v : totals) EXPECT_GE(v, 0) << "every total prints whole";
  EXPECT_EQ(totals.back(), c.balance + award) << "the last coin shows the stored balance";
  if (c.coins > 0) {
    ASSERT_GE(levelMoney.size(), 2u);
    EXPECT_EQ(levelMoney[levelMoney.size() - 2], c.lastDown);
    ASSERT_GE(totals.size(), 2u);
    EXPECT_EQ(totals[totals.size() - 2], c.lastStep);
    for (std::size_t i = 1; i < totals.size(); ++i) EXPECT_GT(totals[i], totals[i - 1]);
  } else {
    EXPECT_EQ(totals.size(), 1u) << "no coin, no change of the total";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Win, WinCountUp,
    testing::Values(
        // Straight from the steps to the button, at 0.6 + 0.2 × 3 s.
        CountUpCase{"NoCoins", 100, 0, 2, 0, 0, 100},
        // 7 × 3 = 21 coins of 1: the level money counts 21 down to 1; the total shows 100 to 119,
        // then 121.
        CountUpCase{"OneCoinPerAwardedCoin", 100, 7, 2, 21, 1, 119},
        // 40 × 1: 30 coins of 1; down to 40 - 29 = 11, and the last coin adds the other 11.
        CountUpCase{"ThirtyCoinsOfOne", 100, 40, 0, 30, 11, 128},
        // 13 × 10 = 130: 30 coins of 4; down to 130 - 29 × 4 = 14; the total 100 + 28 × 4, then
        // 230.
        CountUpCase{"ThirtyCoinsWithARemainder", 100, 13, 9, 30, 14, 212},
        // 100000 × 10 on 9999990: the totals pass ten million and still print whole.
        CountUpCase{"TotalsPastTenMillionPrintWhole", 9'999'990, 100'000, 9, 30, 33'343,
                    9'999'990 + 28LL * 33'333}),
    named_cases::CaseName{});

TEST(WinScreenTimes, TheStepsPulseAndTheButtonFadesInAtTheEndOfTheCountUp) {
  WinScreen win;
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(0, 2);  // no coins: the button fades in at 0.6 + 0.2 × 3 = 1.2 s
  win.Until(0.07);
  EXPECT_EQ(win.Multiplier(), "x1") << "the labels fill 0.1 s after the show";
  win.Until(0.65);
  platform::Transform& pulsing =
      Found(win.Scene().Find("Screens/Win/Safe/Reward/LevelPulse"), "LevelPulse").GetTransform();
  EXPECT_GT(pulsing.LocalScale().x, 1.05f) << "the first step pulses";
  win.Until(1.15);
  EXPECT_FLOAT_EQ(win.NextAlpha(), 0.0f);
  win.Until(1.45);
  EXPECT_GT(win.NextAlpha(), 0.0f);
  EXPECT_LT(win.NextAlpha(), 1.0f);
  const platform::Color fading =
      Found(win.Next().GetComponent<platform::Image>(), "Image").GetColor();
  EXPECT_LT(fading.r, 1.0f) << "from black, through grey";
  win.Until(1.8);
  EXPECT_FLOAT_EQ(win.NextAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(pulsing.LocalScale().x, 1.0f);
}

TEST(WinScreenAward, PaysTheStageOfTheWinNotWhereTheBodySlidesAfter) {
  WinScreen win;
  ASSERT_TRUE(win.Load(50)) << win.game().errors;
  win.WinWith(5, 2);
  win.Steps(1);
  win.SlideTo(0);  // a used-up body slides back down before the labels fill
  win.Until(0.3);
  EXPECT_EQ(win.Multiplier(), "x3");
  EXPECT_EQ(win.Screen().Award(), 15);
  EXPECT_EQ(win.Stored(), 65);
}

TEST(WinScreenAward, TheTitleNamesTheLevelJustWon) {
  WinScreen win;
  ASSERT_TRUE(win.Load(0, /*levelsPassed=*/4)) << win.game().errors;
  win.WinWith(3, 0);
  EXPECT_EQ(win.WinText("Title"), "Level 5 passed!");
}

struct NextCase {
  const char* name;
  double pressAt;  // seconds after the win screen showed
  int presses;
};

class WinNext : public testing::TestWithParam<NextCase> {};

// 7 × 3 = 21: the last coin is launched at 1.2 + 2 × 20 / 21 s and lands 1.25 s later.
TEST_P(WinNext, StoresTheAwardOnceAndMovesOnOneLevel) {
  const NextCase& c = GetParam();
  WinScreen win;
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(7, 2);
  win.Until(c.pressAt);
  for (int i = 0; i < c.presses; ++i) win.Screen().HandleOnButtonNext();
  EXPECT_EQ(win.Ui().CurentState(), State::Start);
  win.Until(c.pressAt + 6.0);

  EXPECT_EQ(win.Stored(), 121);
  EXPECT_EQ(win.StoredLevels(), 1) << "one level passed";
  EXPECT_EQ(win.Levels().CurrentLevelIndex, 1);
  EXPECT_EQ(win.Text("Screens/Start/Safe/MoneyPill/Money"), "121<sprite index=0>")
      << "the start screen shows the stored balance";
  EXPECT_EQ(win.Text("Screens/Start/Safe/LevelTitle"), "Level 2");
}

INSTANTIATE_TEST_SUITE_P(Win, WinNext,
                         testing::Values(NextCase{"AtOnce", 0.0, 1},
                                         NextCase{"TwiceDuringTheSteps", 0.8, 2},
                                         NextCase{"BeforeTheLastLaunch", 2.0, 1},
                                         NextCase{"AfterTheLastLaunchBeforeItLands", 3.5, 2},
                                         NextCase{"AfterTheCountUp", 5.0, 1}),
                         named_cases::CaseName{});

TEST(WinScreenNext, ATapOnTheButtonMovesOnAndASecondTapDoesNothingMore) {
  WinScreen win;
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(7, 2);
  win.Until(1.0);  // the button is still transparent: it takes the tap all the same
  const platform::Vec2 at =
      Found(win.Next().GetComponent<platform::RectTransform>(), "RectTransform").ScreenPosition();
  win.Tap(at);
  EXPECT_EQ(win.Ui().CurentState(), State::Start);
  win.Tap(at);
  win.Until(6.0);
  EXPECT_EQ(win.StoredLevels(), 1);
  EXPECT_EQ(win.Stored(), 121);
}

TEST(WinScreenNext, HidingTheScreenMidFlightStopsTheLaunchesAndLetsTheFlyingCoinsLand) {
  WinScreen win;
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(7, 2);  // 21 coins, launched from 1.2 s every 2/21 s
  win.Until(1.5);
  win.Screen().HandleOnButtonNext();
  win.Until(7.0);
  EXPECT_GT(win.landed, 0) << "the coins in the air land";
  EXPECT_LT(win.landed, 10) << "no coin is launched once the screen is gone";
  EXPECT_EQ(win.Stored(), 121);
}

TEST(WinScreenNext, ACoinOfAnEarlierShowingLeavesTheNextWinsTotalAlone) {
  WinScreen win;
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(7, 2);
  win.Until(2.0);  // coins in the air
  win.Screen().HandleOnButtonNext();
  win.Steps(5);
  win.WinWith(1, 0);  // 1 coin, stored at once: 122
  EXPECT_EQ(win.Stored(), 122);
  win.Until(0.3);
  EXPECT_EQ(win.Total(), "121<sprite index=0>");
  for (int i = 0; i < 60; ++i) {
    win.Steps(1);
    ASSERT_EQ(win.Total(), "121<sprite index=0>") << "frame " << i;
  }
}

struct ClosedCase {
  const char* name;
  bool quitHooks;  // closed properly, else killed with only the frame's own save done
};

class WinClosed : public testing::TestWithParam<ClosedCase> {};

TEST_P(WinClosed, DuringTheCountUpKeepsTheAwardInTheSavedFile) {
  platform::test::TempContent folder;
  WinScreen win(platform::PrefsStore::Open(folder.Dir()));
  ASSERT_TRUE(win.Load(100)) << win.game().errors;
  win.WinWith(7, 2);
  win.Steps(1);  // the frame of the win ends: its change is written
  if (GetParam().quitHooks) {
    win.Until(2.0);
    win.Scene().Quit();
    win.game().Unload();
  }
  const platform::PrefsStore saved = platform::PrefsStore::Open(folder.Dir());
  EXPECT_EQ(saved.GetInt(MoneyManager::KEY), 121);
}

INSTANTIATE_TEST_SUITE_P(Win, WinClosed,
                         testing::Values(ClosedCase{"QuitMidFlight", true},
                                         ClosedCase{"KilledAfterTheWinsFrame", false}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
