// Every shipped level played by the bot to its road's end: the runner goes on up the finish ramp,
// the finish answers which stage it is over, and the stages it reaches glow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/finish/finish.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/path/path_follower.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

struct LevelCase {
  const char* name;
  int index;
};

class FinishRamp : public testing::TestWithParam<LevelCase> {};

TEST_P(FinishRamp, TheRunnerClimbsOntoItAndTheReachedStagesGlow) {
  platform::LogCapture log;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  ASSERT_TRUE(session) << "the game's content does not load";
  platform::Scene& scene = session->GetScene();
  Found(LevelManager::Default(), "LevelManager").SelectLevel(GetParam().index, false);
  const AutoplayReport report = RunAutoplay(scene, {});
  ASSERT_EQ(report.result, "finish");

  Finish& finish = Found(Finish::Default(), "Finish");
  ASSERT_EQ(finish.StageCount(), 10);
  ASSERT_EQ(finish.Stages().size(), 10u);
  platform::PathFollower& follower =
      Found(Found(Player::Default(), "Player").Follower(), "the runner's follower");
  ASSERT_EQ(follower.GetPath(), finish.Spline());

  // Two seconds up the ramp at the finish speed: past the first steps, not yet at the top.
  for (int frame = 0; frame < 120; ++frame) scene.Frame(1.0 / 60.0);
  EXPECT_GT(follower.Percent(), 0.0);
  const int stage = finish.GetCurentStage();
  EXPECT_GE(stage, 1);
  EXPECT_FALSE(finish.IsLastStage());
  const auto glow = [&](std::size_t index) {
    const platform::Color c = Found(finish.Stages()[index].Get(), "stage")
                                  .SharedMaterials()[0]
                                  ->GetColor("_EmissionColor");
    return c.r + c.g + c.b;
  };
  EXPECT_GT(glow(0), 0.1f);
  EXPECT_GT(glow(static_cast<std::size_t>(stage)), 0.0f);
  EXPECT_EQ(glow(9), 0.0f);
  for (const platform::LogRecord& record : log.Records()) {
    EXPECT_NE(record.level, platform::LogLevel::Error) << record.id << ": " << record.text;
    EXPECT_NE(record.level, platform::LogLevel::Warning) << record.id << ": " << record.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FinishRamp,
                         testing::Values(LevelCase{"Level1", 0}, LevelCase{"Level2", 1},
                                         LevelCase{"Level3", 2}, LevelCase{"Level4", 3},
                                         LevelCase{"Level5", 4}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
