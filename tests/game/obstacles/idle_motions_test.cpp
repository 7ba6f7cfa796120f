// The idle motions through the real scene and clock, loaded from a scene file as a designer
// writes them: how far they move over a long run, whether they keep to their band, and what
// enabling, disabling and odd values do.
#include "game/obstacles/idle_motions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

constexpr double FRAME = 1.0 / 60.0;

// One scene object per motion, each placed away from the origin and under a moved parent, so a
// motion that mixed up local and world values or forgot where it was placed would show.
constexpr std::string_view SCENE = R"({"format": "slimeline-scene", "version": 1, "objects": [
  {"name": "Parent", "transform": {"position": [1, 2, 3]}, "children": [
    {"name": "Pile", "transform": {"position": [0.5, 1.5, -2]},
     "components": [{"type": "PileHoverAnimation"}]},
    {"name": "Other Pile", "transform": {"position": [2, 1.5, -2]},
     "components": [{"type": "PileHoverAnimation"}]},
    {"name": "Hover Up", "transform": {"position": [0, 4, 0]},
     "components": [{"type": "HoverAnimation", "_targetMove": 0.8, "_duration": 1.5}]},
    {"name": "Hover Down", "transform": {"position": [0, 4, 0]},
     "components": [{"type": "HoverAnimation", "_targetMove": -0.6, "_duration": 0.7}]},
    {"name": "Pulse Up", "transform": {"scale": 2},
     "components": [{"type": "PulseAnimation", "_targetScale": 2.5, "_duration": 0.9}]},
    {"name": "Pulse Down", "transform": {"scale": 1.2},
     "components": [{"type": "PulseAnimation", "_targetScale": 0.3, "_duration": 0.4}]},
    {"name": "Pulse Same", "transform": {"scale": 1.5},
     "components": [{"type": "PulseAnimation", "_targetScale": 1.5, "_duration": 0.5}]}
  ]}
]})";

class IdleMotions {
 public:
  IdleMotions() {
    game.Write("scene.json", SCENE);
    loaded = game.Load();
  }
  platform::Object& Find(std::string_view name) {
    return Found(game.scene->Find("Parent/" + std::string(name)), "object " + std::string(name));
  }
  // Frames at 1/60 s until `seconds` of game time have passed, calling `each` after every one.
  void Run(double seconds, const std::function<void()>& each = {}) {
    const long frames = std::lround(seconds / FRAME);
    for (long i = 0; i < frames; ++i) {
      game.scene->Frame(FRAME);
      if (each) each();
    }
  }

  test::GameContent game;
  bool loaded = false;
};

// What one motion moves, the band it must keep to, and the placed value it starts from.
struct BoundsCase {
  const char* name;
  const char* object;
  std::function<float(platform::Transform&)> read;
  float placed;
  float low, high;
  float maxStep;  // the most it may move in one frame: nothing snaps
};

float LocalY(platform::Transform& t) { return t.LocalPosition().y; }
float WorldY(platform::Transform& t) { return t.Position().y; }
float ScaleX(platform::Transform& t) { return t.LocalScale().x; }

// Out-back overshoots its end by at most 10% of the way.
constexpr float OVERSHOOT = 0.1f;
constexpr float EPS = 1e-4f;

class IdleMotionBounds : public testing::TestWithParam<BoundsCase> {};

// Ten minutes of game time: the motion stays inside its band, reaches both of its ends (it moves,
// and from where it was placed), keeps to the same band to the end (no creep) and never jumps.
TEST_P(IdleMotionBounds, StayInsideTheirBandFromThePlacedPoseOverTenMinutes) {
  const BoundsCase& c = GetParam();
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  platform::Transform& transform = scene.Find(c.object).GetTransform();
  EXPECT_NEAR(c.read(transform), c.placed, EPS) << "before the first frame";

  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  float lastMinuteLow = low, lastMinuteHigh = high;
  // A bob takes its phase at its first frame: from there on, nothing jumps.
  scene.Run(FRAME);
  float previous = c.read(transform), largestStep = 0.0f;
  double elapsed = FRAME;
  scene.Run(600.0 - FRAME, [&] {
    elapsed += FRAME;
    const float value = c.read(transform);
    largestStep = std::max(largestStep, std::abs(value - previous));
    previous = value;
    low = std::min(low, value);
    high = std::max(high, value);
    if (elapsed > 540.0) {
      lastMinuteLow = std::min(lastMinuteLow, value);
      lastMinuteHigh = std::max(lastMinuteHigh, value);
    }
  });
  EXPECT_GE(low, c.low - EPS);
  EXPECT_LE(high, c.high + EPS);
  // Its ends, within what one frame's movement can miss.
  const float reach = 0.02f * (c.high - c.low);
  EXPECT_NEAR(lastMinuteLow, c.low, reach) << "the last minute's low end";
  EXPECT_NEAR(lastMinuteHigh, c.high, reach) << "the last minute's high end";
  EXPECT_LE(largestStep, c.maxStep);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, IdleMotionBounds,
    testing::Values(
        // Local y from where it was placed to 0.5 above; the parent's offset plays no part.
        BoundsCase{"PileBobsHalfAUnitUpFromItsPlace", "Pile", LocalY, 1.5f, 1.5f, 2.0f, 0.012f},
        // World y (the parent stands at 2): out-back overshoots the top a little.
        BoundsCase{"HoverUpOvershootsItsTopOnly", "Hover Up", WorldY, 6.0f, 6.0f,
                   6.0f + 0.8f * (1.0f + OVERSHOOT), 0.05f},
        BoundsCase{"HoverDownOvershootsItsBottomOnly", "Hover Down", WorldY, 6.0f,
                   6.0f - 0.6f * (1.0f + OVERSHOOT), 6.0f, 0.08f},
        BoundsCase{"PulseGrowsToItsScale", "Pulse Up", ScaleX, 2.0f, 2.0f, 2.5f, 0.025f},
        BoundsCase{"PulseShrinksToItsScale", "Pulse Down", ScaleX, 1.2f, 0.3f, 1.2f, 0.09f}),
    named_cases::CaseName{});

// A hover and a pulse are where they were one round trip earlier, however long they have run:
// the loop does not creep.
struct ReturnCase {
  const char* name;
  const char* object;
  std::function<float(platform::Transform&)> read;
  int roundTripFrames;  // there and back, in frames of 1/60 s
};

class IdleMotionReturns : public testing::TestWithParam<ReturnCase> {};

TEST_P(IdleMotionReturns, RepeatEachRoundTripExactly) {
  const ReturnCase& c = GetParam();
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  platform::Transform& transform = scene.Find(c.object).GetTransform();
  scene.Run(FRAME * 7);
  const float first = c.read(transform);
  for (int trip = 1; trip <= 200; ++trip) {
    scene.Run(FRAME * c.roundTripFrames);
    ASSERT_NEAR(c.read(transform), first, 1e-4f) << "after " << trip << " round trips";
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, IdleMotionReturns,
                         testing::Values(ReturnCase{"HoverOf3s", "Hover Up", WorldY, 180},
                                         ReturnCase{"PulseOf800ms", "Pulse Down", ScaleX, 48}),
                         named_cases::CaseName{});

TEST(PileHoverAnimation, OwnsTheLocalHeightButLeavesTheOtherAxesFree) {
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  platform::Transform& pile = scene.Find("Pile").GetTransform();
  scene.Run(1.0);
  pile.SetLocalPosition({7.0f, 40.0f, -9.0f});
  scene.Run(FRAME * 2);
  EXPECT_FLOAT_EQ(pile.LocalPosition().x, 7.0f);
  EXPECT_FLOAT_EQ(pile.LocalPosition().z, -9.0f);
  EXPECT_GE(pile.LocalPosition().y, 1.5f);
  EXPECT_LE(pile.LocalPosition().y, 2.0f);
}

TEST(PileHoverAnimation, NeighboursBobOutOfStepWithoutTouchingTheGamesRandomNumbers) {
  platform::Random::Default().Reset(1234);
  platform::Random untouched = platform::Random::Default();
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  scene.Run(FRAME);
  auto& pile = Found(scene.Find("Pile").GetComponent<PileHoverAnimation>(), "the pile's bob");
  auto& other = Found(scene.Find("Other Pile").GetComponent<PileHoverAnimation>(), "the other");
  EXPECT_NE(pile.Seed(), other.Seed());
  for (const PileHoverAnimation* bob : {&pile, &other}) {
    EXPECT_GE(bob->Seed(), 0);
    EXPECT_LT(bob->Seed(), PileHoverAnimation::SEED_LIMIT);
    EXPECT_FLOAT_EQ(bob->StartPosY(), 1.5f);
  }
  EXPECT_EQ(platform::Random::Default().NextUInt(), untouched.NextUInt())
      << "a bob drew from the stream the game plays by";
}

// Disabled halfway up, the object stays there, and the next enabling hovers from that height.
TEST(HoverAnimation, StopsWhereItIsAndHoversFromThereWhenEnabledAgain) {
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  platform::Object& object = scene.Find("Hover Up");
  auto& hover = Found(object.GetComponent<HoverAnimation>(), "HoverAnimation");
  scene.Run(FRAME + 0.25);
  const float halfway = object.GetTransform().Position().y;
  ASSERT_GT(halfway, 6.2f);
  ASSERT_LT(halfway, 6.8f);
  hover.SetEnabled(false);
  scene.Run(3.0);
  EXPECT_FLOAT_EQ(object.GetTransform().Position().y, halfway);

  hover.SetEnabled(true);
  float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
  scene.Run(30.0, [&] {
    low = std::min(low, object.GetTransform().Position().y);
    high = std::max(high, object.GetTransform().Position().y);
  });
  EXPECT_NEAR(low, halfway, 1e-3f);
  EXPECT_GT(high, halfway + 0.8f - 1e-3f);
  EXPECT_LE(high, halfway + 0.8f * (1.0f + OVERSHOOT));
}

TEST(PulseAnimation, ToItsOwnScaleKeepsTheObjectAsItIs) {
  IdleMotions scene;
  ASSERT_TRUE(scene.loaded) << scene.game.errors;
  platform::Transform& pulse = scene.Find("Pulse Same").GetTransform();
  scene.Run(5.0, [&] { ASSERT_FLOAT_EQ(pulse.LocalScale().x, 1.5f); });
  EXPECT_EQ(pulse.LocalScale(), platform::Vec3(1.5f));
}

}  // namespace
}  // namespace game
