// What the win does on the finish: the stage it records and the chest it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "tests/game/finish/finish_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game::test {
namespace {

using named_cases::PrintTo;

// `count` stages that each add 2: the top one 2 long, the bottom one 2 × count.
std::vector<float> Stages(int count) {
  std::vector<float> lengths;
  for (int i = count; i >= 1; --i) lengths.push_back(2.0f * static_cast<float>(i));
  return lengths;
}

struct ChestCase {
  const char* name;
  int stageCount;
  int winStage;
  bool opens;
};

class WinChest : public testing::TestWithParam<ChestCase> {};

TEST_P(WinChest, OpensOnTheTenthStageOnly) {
  const ChestCase& c = GetParam();
  const std::vector<float> lengths = Stages(c.stageCount);
  FinishScene finish(FinishLevel(lengths, true, ANIMATED_CHEST));
  ASSERT_TRUE(finish.Load()) << finish.game.errors;
  // Just inside the stage's extent, the last 2 × its length of the path.
  finish.PlaceOnRamp(2.0f * lengths[static_cast<std::size_t>(c.winStage)] - 0.1f);
  ASSERT_EQ(finish.TheFinish().GetCurentStage(), c.winStage);
  Player& runner = Found(Player::Default(), "Player");
  runner.PlayerWin();
  EXPECT_EQ(runner.WinStage(), c.winStage);
  const platform::Animator& chest =
      Found(Found(finish.TheFinish().Chest(), "chest").Owner().GetComponent<platform::Animator>(),
            "the chest's Animator");
  EXPECT_EQ(chest.CurrentState(), c.opens ? "Base Layer.Open" : "");
}

INSTANTIATE_TEST_SUITE_P(Finish, WinChest,
                         testing::Values(ChestCase{"TenStagesWonOnTheTenth", 10, 9, true},
                                         ChestCase{"TenStagesWonOnTheNinth", 10, 8, false},
                                         ChestCase{"TenStagesWonOnTheFirst", 10, 0, false},
                                         ChestCase{"FourStagesWonOnTheTop", 4, 3, false},
                                         ChestCase{"TwelveStagesWonOnTheTenth", 12, 9, true},
                                         ChestCase{"TwelveStagesWonOnTheTop", 12, 11, false}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace game::test
