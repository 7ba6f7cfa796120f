// A run a player plays ends with the same line an autoplay run prints: the browser page and the
// window print it for each run, and the browser test reads it from the console.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

constexpr platform::Vec2 PLAY_BUTTON{270.0f, 740.0f};

struct EndCase {
  const char* name;
  int level;
  // Seconds into the run at which F2 (a debug key) fails it; 0 lets the bot play it out.
  double failAt;
  const char* result;
};

class RunResultWatcherTest : public testing::TestWithParam<EndCase> {};

// The watcher and the autoplay report watch the same run: their lines must agree to the letter.
TEST_P(RunResultWatcherTest, PrintsTheAutoplayLineOnceWhenTheRunEnds) {
  const EndCase& c = GetParam();
  platform::Random::Default().Reset(7);
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true,
                         .debugKeys = true});
  ASSERT_TRUE(session);
  Found(LevelManager::Default(), "LevelManager").SelectLevel(c.level, false);
  platform::Scene& scene = session->GetScene();
  AutoplayDesc desc{.seconds = 120.0};
  if (c.failAt > 0.0) {
    platform::InputScript hands;
    hands.Tap(0.5, PLAY_BUTTON).Press(c.failAt, platform::Key::F2);
    scene.System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(hands)));
    desc.keepSceneInput = true;
  }
  RunResultWatcher watcher;
  std::vector<std::string> lines;
  desc.betweenFrames = [&] {
    if (std::optional<std::string> line = watcher.AfterFrame()) lines.push_back(*line);
  };
  const AutoplayReport report = RunAutoplay(scene, desc);
  ASSERT_EQ(report.result, c.result) << report.SummaryLine();
  ASSERT_EQ(lines.size(), 1u) << "one line per run";
  EXPECT_EQ(lines[0], report.SummaryLine());
}

INSTANTIATE_TEST_SUITE_P(Ends, RunResultWatcherTest,
                         testing::Values(EndCase{"WonByTheBotOnLevel1", 0, 0.0, "win"},
                                         EndCase{"WonByTheBotOnLevel3", 2, 0.0, "win"},
                                         EndCase{"FailedByF2OnLevel2", 1, 3.0, "fail"}),
                         named_cases::CaseName{});

// After a fail the player tries again: the second run gets its own line, with its own coins.
TEST(RunResultWatcher, EachRunGetsItsOwnLineAndCoins) {
  platform::Random::Default().Reset(7);
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true,
                         .debugKeys = true});
  ASSERT_TRUE(session);
  Found(LevelManager::Default(), "LevelManager").SelectLevel(0, false);
  platform::Scene& scene = session->GetScene();
  scene.System<platform::Canvas>().SetScreenSize({540.0f, 960.0f});
  RunResultWatcher watcher;
  std::vector<std::string> lines;
  const auto play = [&](platform::InputScript hands, double seconds) {
    scene.System<platform::Input>().SetSource(
        std::make_unique<platform::InputScript>(std::move(hands)));
    const double end = scene.GetClock().TimeAsDouble() + seconds;
    while (scene.GetClock().TimeAsDouble() < end) {
      scene.Frame(1.0 / 60.0);
      if (std::optional<std::string> line = watcher.AfterFrame()) lines.push_back(*line);
    }
  };
  platform::InputScript first;
  // Far enough down the road for the first row of pickups, then failed.
  first.Tap(0.5, PLAY_BUTTON).Press(9.0, platform::Key::F2);
  play(std::move(first), 12.0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("result=fail"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("coins=0 "), std::string::npos) << "the first run took pickups";

  // Another try, the level again from its start screen, failed at once.
  Found(LevelManager::Default(), "LevelManager").SelectLevel(0, false);
  Found(UIManager::Default(), "UI").SetCurentState(UIManager::State::Start);
  const double now = scene.GetClock().TimeAsDouble();
  platform::InputScript second;
  second.Tap(now + 0.5, PLAY_BUTTON).Press(now + 1.5, platform::Key::F2);
  play(std::move(second), 4.0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("coins=0 "), std::string::npos)
      << "the second run counted the first one's coins: " << lines[1];
  EXPECT_NE(lines[1].find("result=fail"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace game
