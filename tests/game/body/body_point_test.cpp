#include "game/body/body_point.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/body/stretchy_body.h"
#include "tests/game/body/body_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec3;

Vec3 Bezier(const Vec3& a, const Vec3& b, const Vec3& c, float t) {
  return (1.0f - t) * (1.0f - t) * a + 2.0f * t * (1.0f - t) * b + t * t * c;
}

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class Fractions : public testing::TestWithParam<int> {};

// In single precision the reciprocal times i misses 1 and 0.5 for these counts.
TEST_P(Fractions, RunFromExactlyZeroOverExactlyHalfToExactlyOne) {
  const int count = GetParam();
  test::BodyGame game(count);
  ASSERT_TRUE(game.Load()) << game.game.errors;
  const auto& points = game.Body()->Points();
  ASSERT_EQ(points.size(), static_cast<std::size_t>(count) + 1);
  EXPECT_EQ(points.front()->PositionOnSpline(), 0.0f);
  EXPECT_EQ(points.back()->PositionOnSpline(), 1.0f);
  if (count % 2 == 0) {
    EXPECT_EQ(points[count / 2]->PositionOnSpline(), 0.5f);
  }
  for (int i = 1; i <= count; ++i) {
    ASSERT_GT(points[i]->PositionOnSpline(), points[i - 1]->PositionOnSpline()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Body, Fractions, testing::Values(4, 41, 82, 94));

class BodyPointTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_game.Load()) << _game.game.errors;
    _game.SetParts(ROOT, MIDDLE, HEAD);
  }

  static constexpr Vec3 ROOT{0.0f, 0.0f, 0.0f};
  static constexpr Vec3 MIDDLE{1.0f, 1.5f, 0.0f};
  static constexpr Vec3 HEAD{2.0f, 3.0f, 0.5f};
  // Fractions k / 30: the shirt border 0.7 is point 21, a sixth is point 5.
  test::BodyGame _game{30};
};

TEST_F(BodyPointTest, PositionsRunFromTheRootOverTheMiddleToTheHead) {
  ExpectNear(_game.Point(0).GetPosition(), ROOT);
  ExpectNear(_game.Point(30).GetPosition(), HEAD);
  // At and above a third the middle itself is the control point.
  ExpectNear(_game.Point(21).GetPosition(), Bezier(ROOT, MIDDLE, HEAD, 0.7f));
  ExpectNear(_game.Point(10).GetPosition(), Bezier(ROOT, MIDDLE, HEAD, 1.0f / 3.0f));
  // A sixth of the way the control point is halfway between the middle and the point above the
  // root at the middle's height, so the foot leaves the road straight up.
  const Vec3 halfway = (MIDDLE + Vec3(0.0f, 1.5f, 0.0f)) * 0.5f;
  ExpectNear(_game.Point(5).GetPosition(), Bezier(ROOT, halfway, HEAD, 1.0f / 6.0f));
}

TEST_F(BodyPointTest, SizesAtTheRootTheShirtBorderAndTheHead) {
  Found(Player::Default(), "Player").height = 2.0f;
  const float length = glm::length(HEAD - ROOT);
  const float width = platform::Clamp(2.0f / length, 0.3f, 1.0f);
  for (int frame = 0; frame < 40; ++frame) {
    _game.game.Frames(1);
    EXPECT_EQ(_game.Point(0).GetSize(), 1.0f);
    EXPECT_EQ(_game.Point(30).GetSize(), 1.0f);
    // t = 0.4 from the middle: w + t^2 (1 - w), times the swell that fades out at 0.8.
    const float border = width + 0.16f * (1.0f - width);
    EXPECT_NEAR(_game.Point(21).GetSize(), border * _game.Swell(0.7f), 1e-5f);
  }
  _game.Point(30).FadeTopTargetSize(0.4f, 0.8f);
  EXPECT_EQ(_game.Point(30).GetSize(), 0.4f);
}

struct WidthCase {
  const char* name;
  Vec3 head;
  float height;
  float width;
};

class Widths : public BodyPointTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(Widths, AreHeightOverLengthWithinTheLimits) {
  const WidthCase& c = GetParam();
  Found(Player::Default(), "Player").height = c.height;
  _game.SetParts(ROOT, c.head * 0.5f, c.head);
  _game.game.Frames(1);
  EXPECT_NEAR(_game.Point(15).GetSize(), c.width * _game.Swell(0.5f), 1e-5f) << c.name;
  EXPECT_TRUE(std::isfinite(_game.Point(15).GetSize())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Body, Widths,
    testing::Values(WidthCase{"TenUnitsForAHeightOfFive", {0, 10, 0}, 5.0f, 0.5f},
                    WidthCase{"VeryShort", {0, 0.5f, 0}, 2.0f, 1.0f},
                    WidthCase{"VeryStretched", {0, 40, 0}, 2.0f, 0.3f},
                    WidthCase{"HeadOnTheRoot", {0, 0, 0}, 2.0f, 1.0f},
                    WidthCase{"NoHeightHeadOnTheRoot", {0, 0, 0}, 0.0f, 1.0f}),
    named_cases::CaseName{});

TEST_F(BodyPointTest, TheIdleSwellBreathesAtTheRootEndAndIsGoneFromFourFifthsUp) {
  Found(Player::Default(), "Player").height = 2.0f;
  _game.SetParts(ROOT, Vec3(0, 2, 0), Vec3(0, 4, 0));
  // Height 2 over length 4: w = 0.5 all along.
  float lowest = 10.0f;
  float highest = 0.0f;
  for (int frame = 0; frame < 100; ++frame) {
    _game.game.Frames(1);
    // At 0.1: t = 0.8, the swell runs from 1 to 1.4 with weight 0.875.
    const float size = _game.Point(3).GetSize() / (0.5f + 0.64f * 0.5f);
    lowest = std::min(lowest, size);
    highest = std::max(highest, size);
    EXPECT_EQ(_game.Point(24).GetSize(), 0.5f + 0.36f * 0.5f) << "0.8 does not swell";
  }
  // 100 frames cover a whole period of about 1.57 s.
  EXPECT_NEAR(lowest, 1.0f + 0.0f * 0.875f, 0.01f);
  EXPECT_NEAR(highest, 1.0f + 0.4f * 0.875f, 0.01f);
}

TEST_F(BodyPointTest, TheHealthUpSwellRisesToAFifthMoreAndSettlesInSixTenths) {
  BodyPoint& point = _game.Point(10);
  point.PlayHealthUpAnim();
  _game.game.Frames(18);
  EXPECT_NEAR(point.HealthUpSizeMultiplier(), 1.2f, 0.01f);
  // Restarted 0.2 s into the way back: from where it is, another 0.6 s.
  _game.game.Frames(12);
  const float reached = point.HealthUpSizeMultiplier();
  point.PlayHealthUpAnim();
  _game.game.Frames(1);
  EXPECT_GT(point.HealthUpSizeMultiplier(), reached - 0.05f);
  _game.game.Frames(34);
  EXPECT_NE(point.HealthUpSizeMultiplier(), 1.0f);
  _game.game.Frames(2);
  EXPECT_FLOAT_EQ(point.HealthUpSizeMultiplier(), 1.0f);
}

// The swell is the body's, not its ends': the root keeps size 1 and the top its end size all
// through it, while the middle grows by the multiplier.
TEST_F(BodyPointTest, TheHealthUpSwellLeavesBothEndsAlone) {
  Found(Player::Default(), "Player").height = 2.0f;
  const float length = glm::length(HEAD - ROOT);
  const float width = platform::Clamp(2.0f / length, 0.3f, 1.0f);
  _game.Body()->HealthUpAnim();
  _game.Point(30).FadeTopTargetSize(0.4f, 0.8f);
  const BodyPoint& middle = _game.Point(15);
  float topSwell = 1.0f;
  for (int frame = 0; frame < 36; ++frame) {
    _game.game.Frames(1);
    ASSERT_EQ(_game.Point(0).GetSize(), 1.0f) << "frame " << frame;
    ASSERT_EQ(_game.Point(30).GetSize(), 0.4f) << "frame " << frame;
    ASSERT_NEAR(middle.GetSize(), width * middle.HealthUpSizeMultiplier() * _game.Swell(0.5f),
                1e-5f)
        << "frame " << frame;
    topSwell = std::max(topSwell, _game.Point(30).HealthUpSizeMultiplier());
  }
  EXPECT_GT(topSwell, 1.15f) << "the top's own swell runs, unused";
}

TEST_F(BodyPointTest, ABluntTopHoldsItsSizeThenTapersBackInHalfASecond) {
  BodyPoint& point = _game.Point(30);
  point.FadeTopTargetSize(0.4f, 0.8f);
  for (int frame = 0; frame < 47; ++frame) {
    _game.game.Frames(1);
    ASSERT_EQ(point.TargetSizeTop(), 0.4f) << "frame " << frame;
  }
  _game.game.Frames(5);
  EXPECT_GT(point.TargetSizeTop(), 0.4f);
  EXPECT_LT(point.TargetSizeTop(), 1.0f);
  _game.game.Frames(30);
  EXPECT_FLOAT_EQ(point.TargetSizeTop(), 1.0f);
}

// One runner of a two-runner level, its head `headY` above its root; the runner made last is
// Player::Default().
std::string RunnerJson(const char* name, float x, float headY) {
  return fmt::format(R"({{"name": "{0}", "transform": {{"position": [{1}, 0, 0]}},
     "components": [
      {{"type": "PartHolder", "_head": "{0}/Body/Head", "_middle": "{0}/Body/Middle",
       "_root": "{0}/Body/Root"}},
      {{"type": "Player"}}],
     "children": [{{"name": "Body", "components": [{{"type": "StretchyBody",
        "_pointCount": 10, "_headModel": "{0}/Body/HeadAnchor",
        "_bodySpline": "{0}/Body/Slime", "_cuttedBodyPrefab": "templates/cut_piece"}}],
       "children": [
         {{"name": "Root"}},
         {{"name": "Middle", "transform": {{"position": [0, {3}, 0]}}}},
         {{"name": "Head", "transform": {{"position": [0, {2}, 0]}}}},
         {{"name": "HeadAnchor"}},
         {{"name": "Slime", "components": [{{"type": "Path"}},
           {{"type": "PathMesh", "desc": {{"usePointColors": false}}}}]}}]}}]}})",
                     name, x, headY, headY * 0.5f);
}

// Two runners side by side: each body's points lie between its own runner's parts and take its
// own height, whichever runner is the default one.
TEST(BodyPointRunners, EachBodysPointsFollowTheirOwnRunner) {
  test::BodyGame game(10);
  game.game.Write(
      "levels/level.json",
      fmt::format(R"({{"format": "slimeline-template", "version": 1, "name": "Level",
                    "children": [{}, {}]}})",
                  RunnerJson("Runner A", 0.0f, 2.0f), RunnerJson("Runner B", 10.0f, 4.0f)));
  ASSERT_TRUE(game.game.Load()) << game.game.errors;
  game.game.Frames(1);
  std::vector<Player*> runners;
  Found(LevelManager::Default(), "LevelManager").Owner().GetComponentsInChildren(runners);
  ASSERT_EQ(runners.size(), 2u);
  ASSERT_EQ(Player::Default(), runners[1]) << "the runner made last is the default";
  // Height over length: A is 1 over 2, B 3 over 4; both within the tuning's widths.
  const float heights[2] = {1.0f, 3.0f};
  const float headY[2] = {2.0f, 4.0f};
  const float x[2] = {0.0f, 10.0f};
  for (int i = 0; i < 2; ++i) runners[i]->height = heights[i];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(runners[i]->Owner().Name());
    const StretchyBody* body = runners[i]->GetComponentInChildren<StretchyBody>();
    ASSERT_NE(body, nullptr);
    const BodyPoint& top = *body->Points().back();
    ExpectNear(top.GetPosition(), Vec3(0.0f, headY[i], 0.0f));
    ExpectNear(top.GetWorldPosition(), Vec3(x[i], headY[i], 0.0f));
    // At the middle the size is the width alone, times the idle swell.
    const float width = platform::Clamp(heights[i] / headY[i], 0.3f, 1.0f);
    EXPECT_NEAR(body->Points()[5]->GetSize(), width * game.Swell(0.5f), 1e-5f);
  }
}

}  // namespace
}  // namespace game
