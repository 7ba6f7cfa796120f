// The bot's steering on the road, level by level, against the careful script a person wrote for
// it and a run with no input: the finish alone cannot tell a good bot from one that ignores
// pickups or barriers (its jumps climb the ramp either way), so the road is judged by what the
// body brings to the finish.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

struct LevelCase {
  const char* name;
  int index;
};

class BotSteering : public testing::TestWithParam<LevelCase> {};

// The height a body brings to the finish when nothing cuts it: its start and every pickup's.
float UncutHeight(int coins) {
  const GameDataMain& tuning = Found(GameDataMain::Default(), "GameDataMain");
  return std::min(tuning.startHeight + static_cast<float>(coins) * tuning.healthPointValue,
                  tuning.maxHeight);
}

// One run of the level, by the bot (hands off: a run with no input) or, with `script`, by a
// careful script; `uncut` is the height it would have brought to the finish had nothing cut it.
AutoplayReport Play(int level, const std::string& script, bool handsOff = false,
                    float* uncut = nullptr) {
  platform::Random::Default().Reset(1);
  const std::string source = SLIMELINE_SOURCE_DIR;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
  if (!session) return {};
  Found(LevelManager::Default(), "LevelManager").SelectLevel(level, false);
  platform::Scene& scene = session->GetScene();
  if (script.empty()) {
    const AutoplayReport report = RunAutoplay(scene, {.handsOff = handsOff});
    if (uncut) *uncut = UncutHeight(report.coins);
    return report;
  }
  std::string error;
  auto loaded = platform::LoadInputScript(source + "/docs/scripts/" + script, error);
  EXPECT_TRUE(loaded) << error;
  if (!loaded) return {};
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(*loaded)));
  return RunAutoplay(scene, {.keepSceneInput = true});
}

// A body that leans for the pickups takes about the coins the careful script takes, and its run
// is worth more than a body left alone's (the coins times the stage: where pickups lie on the
// centre line, a body left alone takes them too, but it cannot climb to the top).
TEST_P(BotSteering, TakesAboutTheCarefulScriptsCoinsAndMoreThanNoInput) {
  // A coin or two short: the bot plays its own line.
  constexpr int COINS_SHORT = 2;
  const AutoplayReport careful =
      Play(GetParam().index, fmt::format("careful_level{}.json", GetParam().index + 1));
  const AutoplayReport bot = Play(GetParam().index, "");
  const AutoplayReport none = Play(GetParam().index, "", true);
  const std::string all = fmt::format(
      "careful:  {} finish height {:.2f}\nbot:      {} finish height {:.2f}\nno input: {} "
      "finish height {:.2f}",
      careful.SummaryLine(), careful.finishHeight, bot.SummaryLine(), bot.finishHeight,
      none.SummaryLine(), none.finishHeight);
  ASSERT_GT(careful.finishHeight, 0.0f) << all;
  ASSERT_GT(bot.finishHeight, 0.0f) << all;
  EXPECT_GE(bot.coins, careful.coins - COINS_SHORT) << all;
  EXPECT_GT(bot.coins * bot.stage, none.coins * none.stage) << all;
}

// Level 1's arm reaches a little past the centre line after the row on the right: the bot leans
// past it untouched and brings all its pickups' height to the finish, where a body left alone
// misses the row behind the arm and stops short of the top stage.
TEST(BotSteeringLevel1, LeansPastTheArmUntouched) {
  float uncut = 0.0f;
  const AutoplayReport bot = Play(0, "", false, &uncut);
  EXPECT_FLOAT_EQ(bot.finishHeight, uncut) << bot.SummaryLine();
  EXPECT_EQ(bot.tightestHits, 0) << bot.tightestObstacle;
  const AutoplayReport none = Play(0, "", true);
  EXPECT_GT(bot.coins, none.coins) << none.SummaryLine();
  EXPECT_LT(none.stage, 10) << none.SummaryLine();
}

INSTANTIATE_TEST_SUITE_P(Levels, BotSteering,
                         testing::Values(LevelCase{"Level1", 0}, LevelCase{"Level2", 1},
                                         LevelCase{"Level3", 2}, LevelCase{"Level4", 3},
                                         LevelCase{"Level5", 4}, LevelCase{"Level6", 5},
                                         LevelCase{"Level7", 6}, LevelCase{"Level8", 7}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
