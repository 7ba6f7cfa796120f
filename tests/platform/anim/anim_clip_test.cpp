/*
 * Checks curve sampling and clip time through two tables of named cases. A SampleCase gives keys
 * and a time to SampleCurve; a ClipTimeCase builds a clip without curves and asks ClipTime and
 * ClipEnded about the same elapsed time, so position and end are judged together. Both suites pass
 * named_cases::CaseName as their name generator.
 */
#include "platform/anim/anim_clip.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

struct SampleCase {
  const char* name;
  std::vector<AnimKey> keys;
  float time;
  Vec3 expected;
};

// The keys stand at uneven distances, half a second and then a whole one, and the first is not at
// zero, so a fraction has to be taken within its interval: at 0.625 it is (0.625 - 0.5) / (1.0 -
// 0.5) = 0.25, which gives x = 2.5 and y = -0.5.
const std::vector<AnimKey> THREE_KEYS = {
    {0.5f, Vec3(0.0f)}, {1.0f, Vec3(10.0f, -2.0f, 4.0f)}, {2.0f, Vec3(20.0f, 0.0f, 0.0f)}};

class SampleCurveTable : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleCurveTable, GivesTheKeyedValue) {
  const SampleCase& c = GetParam();
  const Vec3 value = SampleCurve(c.keys, c.time);
  EXPECT_NEAR(value.x, c.expected.x, 1e-5f);
  EXPECT_NEAR(value.y, c.expected.y, 1e-5f);
  EXPECT_NEAR(value.z, c.expected.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, SampleCurveTable,
    testing::Values(
        SampleCase{"BeforeTheFirstKeyHoldsIt", THREE_KEYS, 0.0f, Vec3(0.0f)},
        SampleCase{"AtTheFirstKey", THREE_KEYS, 0.5f, Vec3(0.0f)},
        SampleCase{"AtAMiddleKey", THREE_KEYS, 1.0f, Vec3(10.0f, -2.0f, 4.0f)},
        SampleCase{"AtTheLastKey", THREE_KEYS, 2.0f, Vec3(20.0f, 0.0f, 0.0f)},
        SampleCase{"QuarterWayBetweenTheFirstTwo", THREE_KEYS, 0.625f, Vec3(2.5f, -0.5f, 1.0f)},
        SampleCase{"HalfwayBetweenTheLastTwo", THREE_KEYS, 1.5f, Vec3(15.0f, -1.0f, 2.0f)},
        SampleCase{"AfterTheLastKeyHoldsIt", THREE_KEYS, 5.0f, Vec3(20.0f, 0.0f, 0.0f)},
        SampleCase{
            "OneKeyIsConstant", {{0.3f, Vec3(1.0f, 2.0f, 3.0f)}}, 9.0f, Vec3(1.0f, 2.0f, 3.0f)},
        SampleCase{"NoKeysIsZero", {}, 1.0f, Vec3(0.0f)}),
    named_cases::CaseName{});

struct ClipTimeCase {
  const char* name;
  float length;
  bool loop;
  double elapsed;
  float expected;
  bool ended;
};

class ClipTimeTable : public testing::TestWithParam<ClipTimeCase> {};

TEST_P(ClipTimeTable, WrapsOrClamps) {
  const ClipTimeCase& c = GetParam();
  const AnimClip clip{.length = c.length, .loop = c.loop, .curves = {}};
  EXPECT_NEAR(ClipTime(clip, c.elapsed), c.expected, 1e-5f);
  EXPECT_EQ(ClipEnded(clip, c.elapsed), c.ended);
}

// With looping, whole rounds are taken off: 10.125 over a length of 0.5 is 20 rounds, or 10.0, and
// 0.125 remains. Without looping the time is held between zero and the length, and reaching the
// length already counts as ended.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipTimeTable,
    testing::Values(ClipTimeCase{"OnceMidway", 2.0f, false, 0.5, 0.5f, false},
                    ClipTimeCase{"OnceAtItsEndHasEnded", 2.0f, false, 2.0, 2.0f, true},
                    ClipTimeCase{"OnceAfterItsEndHoldsTheEnd", 2.0f, false, 7.0, 2.0f, true},
                    ClipTimeCase{"BeforeTheStartIsTheStart", 2.0f, false, -1.0, 0.0f, false},
                    ClipTimeCase{"LoopWrapsIntoTheNextRound", 1.0f, true, 1.25, 0.25f, false},
                    ClipTimeCase{"LoopManyRoundsOnNeverEnds", 0.5f, true, 10.125, 0.125f, false},
                    ClipTimeCase{"ZeroLengthPoseEndsAtOnce", 0.0f, false, 0.0, 0.0f, true}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
