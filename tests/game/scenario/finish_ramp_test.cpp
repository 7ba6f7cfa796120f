// Every shipped level played by the bot to its win: the runner goes on up the finish ramp, the
// finish answers which stage it is over, the stages it reaches glow, and a bot that times its
// jumps wins on the top stage, where the chest opens.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/control/user_controll.h"
#include "game/core/level_manager.h"
#include "game/finish/finish.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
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

// Each level's careful run jumps the steps it cannot pay for and so reaches the top.
TEST_P(FinishRamp, ACarefulRunClimbsToTheTopAndTheReachedStagesGlow) {
  platform::LogCapture log;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  ASSERT_TRUE(session) << "the game's content does not load";
  platform::Scene& scene = session->GetScene();
  Found(LevelManager::Default(), "LevelManager").SelectLevel(GetParam().index, false);

  const auto glow = [](const Finish& finish, std::size_t index) {
    const platform::Color c = Found(finish.Stages()[index].Get(), "stage")
                                  .SharedMaterials()[0]
                                  ->GetColor("_EmissionColor");
    return c.r + c.g + c.b;
  };
  // Two seconds up the ramp at the finish speed: past the first steps, not yet at the top.
  double finishSince = -1.0;
  bool seenMidRamp = false;
  const auto midRamp = [&] {
    const Player* runner = Player::Default();
    const Finish* finish = Finish::Default();
    if (!runner || !finish || !runner->IsFinishMode() || seenMidRamp) return;
    const double now = scene.GetClock().TimeAsDouble();
    if (finishSince < 0.0) finishSince = now;
    if (now - finishSince < 2.0) return;
    seenMidRamp = true;
    const int stage = finish->GetCurentStage();
    EXPECT_GE(stage, 1);
    EXPECT_FALSE(finish->IsLastStage());
    EXPECT_FALSE(runner->IsWin());
    EXPECT_GT(glow(*finish, 0), 0.1f);
    EXPECT_GT(glow(*finish, static_cast<std::size_t>(stage)), 0.0f);
    EXPECT_EQ(glow(*finish, 9), 0.0f);
  };
  std::string error;
  auto script = platform::LoadInputScript(fmt::format("{}/docs/scripts/careful_level{}.json",
                                                      SLIMELINE_SOURCE_DIR, GetParam().index + 1),
                                          error);
  ASSERT_TRUE(script) << error;
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(*script)));
  const AutoplayReport report =
      RunAutoplay(scene, {.keepSceneInput = true, .betweenFrames = midRamp});
  EXPECT_TRUE(seenMidRamp);
  ASSERT_EQ(report.result, "win");
  EXPECT_EQ(report.stage, 10);
  EXPECT_GE(report.height, 0.5f);

  Finish& finish = Found(Finish::Default(), "Finish");
  ASSERT_EQ(finish.StageCount(), 10);
  ASSERT_EQ(finish.Stages().size(), 10u);
  Player& runner = Found(Player::Default(), "Player");
  platform::PathFollower& follower = Found(runner.Follower(), "the runner's follower");
  ASSERT_EQ(follower.GetPath(), finish.Spline());
  EXPECT_EQ(runner.WinStage(), 9);
  EXPECT_TRUE(finish.IsLastStage());
  // Settled on the top stage, every stage up to it glowing.
  EXPECT_EQ(follower.FollowSpeed(), 0.0f);
  for (std::size_t stage = 0; stage < 10; ++stage) EXPECT_GT(glow(finish, stage), 0.1f) << stage;
  const platform::Animator& chest =
      Found(Found(finish.Chest(), "chest").Owner().GetComponentInChildren<platform::Animator>(),
            "the chest's Animator");
  EXPECT_EQ(chest.CurrentState(), "Base Layer.Open");
  // Three seconds after the win the opening has played out: the lid stands open, not just named.
  const platform::Object& lid = Found(chest.Owner().FindChild("Model/Lid"), "the chest's lid");
  EXPECT_NEAR(glm::degrees(glm::angle(lid.GetTransform().LocalRotation())), 110.0f, 1.0f);
  for (const platform::LogRecord& record : log.Records()) {
    EXPECT_NE(record.level, platform::LogLevel::Error) << record.id << ": " << record.text;
    EXPECT_NE(record.level, platform::LogLevel::Warning) << record.id << ": " << record.text;
  }
}

// One bot run of the level: its report and whether it ever jumped on the finish.
struct BotRun {
  AutoplayReport report;
  bool jumped = false;
};
BotRun PlayWithBot(int level, AutoplayDesc desc) {
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  if (!session) return {};
  Found(LevelManager::Default(), "LevelManager").SelectLevel(level, false);
  BotRun run;
  desc.betweenFrames = [&run] {
    const Player* runner = Player::Default();
    const auto* control = runner ? runner->GetComponentInChildren<UserControll>() : nullptr;
    run.jumped = run.jumped || (control && control->IsJumping());
  };
  run.report = RunAutoplay(session->GetScene(), desc);
  return run;
}

// Worse: a lower stage, or the same stage with less height left.
bool Worse(const AutoplayReport& a, const AutoplayReport& b) {
  return a.stage < b.stage || (a.stage == b.stage && a.height < b.height);
}

// The bot at its best times its jumps and wins on the top stage; the weakest bot ends lower or
// shorter; with no input at all the top stage stays out of reach.
TEST_P(FinishRamp, TheBotWinsOnTheTopStageAndAWeakerOneDoesWorse) {
  const BotRun best = PlayWithBot(GetParam().index, {});
  ASSERT_EQ(best.report.result, "win");
  EXPECT_EQ(best.report.stage, 10);
  EXPECT_TRUE(best.jumped);
  const BotRun weak = PlayWithBot(GetParam().index, {.botSkill = 0.0f});
  ASSERT_EQ(weak.report.result, "win");
  EXPECT_TRUE(Worse(weak.report, best.report))
      << "weak: " << weak.report.SummaryLine() << "\nbest: " << best.report.SummaryLine();
  const BotRun none = PlayWithBot(GetParam().index, {.handsOff = true});
  ASSERT_EQ(none.report.result, "win");
  EXPECT_FALSE(none.jumped);
  EXPECT_LT(none.report.stage, 10) << none.report.SummaryLine();
}

INSTANTIATE_TEST_SUITE_P(Levels, FinishRamp,
                         testing::Values(LevelCase{"Level1", 0}, LevelCase{"Level2", 1},
                                         LevelCase{"Level3", 2}, LevelCase{"Level4", 3},
                                         LevelCase{"Level5", 4}, LevelCase{"Level6", 5},
                                         LevelCase{"Level7", 6}, LevelCase{"Level8", 7}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game
