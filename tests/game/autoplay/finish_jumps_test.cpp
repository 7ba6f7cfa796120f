// When the bot taps on the finish: a jump must fly over a step to be worth it, and the bot waits
// for the start that flies over the most.
#include "game/autoplay/finish_jumps.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// Three stages over the last 12, 8 and 4 units of the ramp.
constexpr std::array<float, 3> EXTENTS{12.0f, 8.0f, 4.0f};
constexpr JumpShape JUMP{.seconds = 0.5f, .peak = 1.5f};

RampView Ramp(float remaining, float stageHeight) {
  return {.extents = EXTENTS, .stageHeight = stageHeight, .remaining = remaining, .speed = 7.0f};
}

struct JumpCase {
  const char* name;
  float remaining;
  float stageHeight;
  int cleared;
  bool jumpNow;
};

class FinishJumps : public testing::TestWithParam<JumpCase> {};

TEST_P(FinishJumps, ClearsTheStepsItFliesOverAndTapsAtTheBestMoment) {
  const JumpCase& c = GetParam();
  EXPECT_EQ(StepsClearedByJump(Ramp(c.remaining, c.stageHeight), JUMP, 0), c.cleared);
  EXPECT_EQ(JumpNow(Ramp(c.remaining, c.stageHeight), JUMP), c.jumpNow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishJumps,
    testing::Values(
        // A jump covers 3.5 units: from 11.6 ahead it lands before the step at 8.
        JumpCase{"TooFarFromTheStepToReachIt", 11.6f, 0.5f, 0, false},
        // The step at 8 comes mid-flight, high above it.
        JumpCase{"AStepMidFlightIsCleared", 9.5f - 0.75f, 0.5f, 1, true},
        // Just past take-off the jump is still low: a step met then is paid for, so wait.
        JumpCase{"AStepAtTakeOffIsNotCleared", 8.05f, 0.5f, 0, false},
        // A step higher than the jump's peak is never cleared.
        JumpCase{"AStepAboveThePeakIsNotCleared", 9.0f, 2.0f, 0, false},
        // On the top stage there is nothing left to fly over.
        JumpCase{"NothingLeftOnTheTopStage", 3.0f, 0.5f, 0, false}),
    named_cases::CaseName{});

TEST(FinishJumpsStage, TheStageUnderTheRunnerCountsItsEdge) {
  EXPECT_EQ(StageAt(EXTENTS, 20.0f), 0);
  EXPECT_EQ(StageAt(EXTENTS, 8.0f), 1);
  EXPECT_EQ(StageAt(EXTENTS, 8.01f), 0);
  EXPECT_EQ(StageAt(EXTENTS, 0.0f), 2);
}

}  // namespace
}  // namespace game
