// The frame counter through the real scene and clock: a label and its counter loaded from a scene
// file, run at steady and uneven frame rates.
#include "game/ui/fps_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_session.h"
#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

constexpr std::string_view SCENE = R"({"format": "slimeline-scene", "version": 1, "objects": [
  {"name": "Counter", "components": [
    {"type": "RectTransform"},
    {"type": "Label", "text": "authored"},
    {"type": "FPSCounter"}]}
]})";

class Counter {
 public:
  explicit Counter(bool shown = true) {
    game.Write("scene.json", SCENE);
    loaded = game.Load();
    if (loaded) game.scene->System<FrameCounterSwitch>().shown = shown;
  }
  platform::Label& Label() {
    return Found(
        Found(game.scene->Find("Counter"), "object Counter").GetComponent<platform::Label>(),
        "Label on Counter");
  }
  FPSCounter& Fps() {
    return Found(Found(game.scene->Find("Counter"), "object Counter").GetComponent<FPSCounter>(),
                 "FPSCounter on Counter");
  }
  void Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) game.scene->Frame(seconds);
  }

  test::GameContent game;
  bool loaded = false;
};

struct RateCase {
  const char* name;
  double frameSeconds;
  int framesAfterTheFirst;  // frames run after the one the counter starts in
  const char* shown;
};

class FrameCounterReads : public testing::TestWithParam<RateCase> {};

TEST_P(FrameCounterReads, TheFramesOfTheLastSecond) {
  const RateCase& c = GetParam();
  Counter counter;
  ASSERT_TRUE(counter.loaded) << counter.game.errors;
  counter.Frames(1 + c.framesAfterTheFirst, c.frameSeconds);
  EXPECT_EQ(counter.Label().Text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FrameCounterReads,
    testing::Values(
        // The first window closes a second after the frame the counter started in.
        RateCase{"SixtyAfterOneSecondAt60", 1.0 / 60.0, 60, "60"},
        RateCase{"AuthoredTextUntilTheSecondIsUp", 1.0 / 60.0, 59, "authored"},
        RateCase{"SixtyAgainAfterTheSecondWindow", 1.0 / 60.0, 120, "60"},
        RateCase{"SixtyAfterTenMinutes", 1.0 / 60.0, 36000, "60"},
        RateCase{"ThirtyAt30", 1.0 / 30.0, 30, "30"},
        RateCase{"HundredFortyFourAt144", 1.0 / 144.0, 144, "144"},
        // Frames of 0.4 s: the window ends at the first frame past the second, 1.2 s in.
        RateCase{"ThreeOfAWindowLongerThanASecond", 0.4, 3, "3"},
        // One frame longer than the window: it alone is counted.
        RateCase{"OneForAFrameOfTwoSeconds", 2.0, 1, "1"}),
    named_cases::CaseName{});

TEST(FrameCounter, APausedClockHoldsTheLabelWhileFramesGoOnCounting) {
  Counter counter;
  ASSERT_TRUE(counter.loaded) << counter.game.errors;
  counter.Frames(61, 1.0 / 60.0);
  ASSERT_EQ(counter.Label().Text(), "60");
  counter.game.scene->GetClock().SetPaused(true);
  counter.Frames(300, 1.0 / 60.0);
  EXPECT_EQ(counter.Label().Text(), "60");
  EXPECT_EQ(counter.Fps().frames, 300);
}

TEST(FrameCounter, NotSwitchedOnItHidesItsLabelAndCountsNothing) {
  Counter counter(/*shown=*/false);
  ASSERT_TRUE(counter.loaded) << counter.game.errors;
  counter.Frames(200, 1.0 / 60.0);
  EXPECT_FALSE(counter.Label().IsActiveAndEnabled());
  EXPECT_EQ(counter.Label().Text(), "authored");
  EXPECT_EQ(counter.Fps().frames, 0);
}

// The game's own scene: what the application's flags turn on shows over the start screen.
struct SessionCase {
  const char* name;
  bool showFps;
  bool debugKeys;
  bool shown;
};

class FrameCounterInTheGame : public testing::TestWithParam<SessionCase> {};

TEST_P(FrameCounterInTheGame, ShowsWithTheFlagOrTheDebugKeysOnly) {
  const SessionCase& c = GetParam();
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true,
                         .debugKeys = c.debugKeys,
                         .showFps = c.showFps});
  ASSERT_TRUE(session) << "the game's content does not load";
  platform::Scene& scene = session->GetScene();
  for (int i = 0; i < 61; ++i) scene.Frame(1.0 / 60.0);
  auto& label = Found(Found(scene.Find("Frame Counter/Text"), "the frame counter's label")
                          .GetComponent<platform::Label>(),
                      "Label of the frame counter");
  EXPECT_EQ(label.IsActiveAndEnabled(), c.shown);
  if (c.shown) {
    EXPECT_EQ(label.Text(), "60");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameCounterInTheGame,
                         testing::Values(SessionCase{"WithFps", true, false, true},
                                         SessionCase{"WithTheDebugKeys", false, true, true},
                                         SessionCase{"ForAPlayer", false, false, false}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
