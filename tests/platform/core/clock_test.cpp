/*
 * Checks how a clock turns frame lengths into a number of fixed steps, and how scaling, pausing
 * and physics steps change the times it reports. BeginFrame returns the steps that are due, and a
 * physics step is enclosed by a begin and an end call.
 */
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

struct StepCase {
  const char* name;
  double frameSeconds;
  int frames;
  int expectedSteps;
};

class ClockSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ClockSteps, AccumulatesFixedSteps) {
  Clock clock;
  int steps = 0;
  for (int i = 0; i < GetParam().frames; ++i) steps += clock.BeginFrame(GetParam().frameSeconds);
  EXPECT_EQ(steps, GetParam().expectedSteps);
}

// A step is 0.02 s, so 60 frames of 1/60 s make one second and 50 steps, and ten frames of 0.01 s
// make 5.
INSTANTIATE_TEST_SUITE_P(Clock, ClockSteps,
                         testing::Values(StepCase{"SixtyFramesASecond", 1.0 / 60.0, 60, 50},
                                         StepCase{"FramesOfOneStep", 0.02, 100, 100},
                                         StepCase{"FramesOfHalfAStep", 0.01, 10, 5},
                                         StepCase{"ThirtyFramesASecond", 1.0 / 30.0, 30, 50},
                                         // A hitch runs at most five steps and forgets the rest.
                                         StepCase{"AHitch", 2.0, 1, 5},
                                         StepCase{"HitchesInARow", 2.0, 3, 15}),
                         named_cases::CaseName{});

TEST(Clock, ScaleAndPause) {
  Clock clock;
  clock.SetTimeScale(0.5f);
  EXPECT_EQ(clock.BeginFrame(0.04), 1);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.04f);
  clock.SetPaused(true);
  // A paused frame of a whole second yields no steps and leaves the time at 0.02.
  EXPECT_EQ(clock.BeginFrame(1.0), 0);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(clock.Time(), 0.02f);
  // A negative scale becomes zero, so time cannot run backwards.
  clock.SetTimeScale(-1.0f);
  EXPECT_EQ(clock.TimeScale(), 0.0f);
}

TEST(Clock, PhysicsStepReportsItsOwnTime) {
  Clock clock;
  clock.BeginFrame(0.05);
  clock.BeginPhysicsStep();
  EXPECT_TRUE(clock.InPhysicsStep());
  EXPECT_FLOAT_EQ(clock.DeltaTime(), Clock::FIXED_STEP);
  // The 0.05 s frame holds two whole steps; the first ends at 0.02. Ending the step brings the
  // frame's own values back.
  EXPECT_FLOAT_EQ(clock.Time(), 0.02f);
  clock.EndPhysicsStep();
  EXPECT_FLOAT_EQ(clock.Time(), 0.05f);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.05f);
}

}  // namespace
}  // namespace platform
