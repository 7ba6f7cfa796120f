#include "game/control/user_controll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/core/ui_manager.h"
#include "game/runner/slide_area.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/game/runner/runner_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec2;
using platform::Vec3;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(UserControll, StandsTheBodyUpAtItsFirstFrame) {
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(1);
  // startHeight 2: the head 2 above the root, the middle halfway.
  ExpectNear(runner.Parts().Middle()->LocalPosition(), {0, 1, 0});
  ExpectNear(runner.Parts().Head()->LocalPosition(), {0, 2, 0});
  EXPECT_EQ(runner.Controller().MiddlePositionVector(), Vec2(0, 1));
}

// Starting from the upright vector (0, 1), one drag step (in screen fractions, sensitivity 5)
// and a physics step later the steer vector is held within lo = minHeight / 2 and
// hi = height × stretchScale / 2, leaning at most 90° × (L − lo) / (hi − lo).
struct LimitCase {
  const char* name;
  float height;
  float stretchScale;
  float minHeight;
  Vec2 drag;
  Vec2 expected;
};

class SteeringLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(SteeringLimits, HoldTheSteerVector) {
  const LimitCase& c = GetParam();
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(1);
  runner.Tuning().stretchScale = c.stretchScale;
  runner.Tuning().minHeight = c.minHeight;
  runner.Runner().height = c.height;
  runner.Controller().HandleSlideDrag(c.drag);
  runner.Steps(1);
  const Vec2 v = runner.Controller().MiddlePositionVector();
  ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
  // Later steps keep it within the limits (at full stretch they also lift it back to lo).
  runner.Steps(5);
  const float lo = c.minHeight * 0.5f;
  const float hi = std::max(c.height * c.stretchScale * 0.5f, lo);
  const Vec2 later = runner.Controller().MiddlePositionVector();
  EXPECT_GE(later.y, lo - 1e-5f);
  EXPECT_LE(glm::length(later), hi + 1e-5f);
  EXPECT_GE(glm::length(later), lo - 1e-5f);
  // The body follows the vector, so it stays finite too.
  const Vec3 head = runner.Parts().Head()->Position();
  EXPECT_TRUE(std::isfinite(head.x) && std::isfinite(head.y) && std::isfinite(head.z));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteeringLimits,
    testing::Values(
        LimitCase{"WithinLimitsUnchanged", 2, 1.5f, 1, {0.1f, 0.04f}, {0.5f, 1.2f}},
        LimitCase{"DownwardsStopsAtTheVerticalFloor", 2, 1.5f, 1, {0, -0.3f}, {0, 0.5f}},
        LimitCase{"DownAndSidewaysLeansNoFurtherThanItsLength",
                  2,
                  1.5f,
                  1,
                  {0.2f, -0.3f},
                  {0.92276f, 0.63128f}},
        LimitCase{"UpwardsStopsAtTheLengthCeiling", 2, 1.5f, 1, {0, 0.4f}, {0, 1.5f}},
        LimitCase{"SidewaysAtHeight2IsShortenedToFullStretch",
                  2,
                  1.5f,
                  1,
                  {0.4f, 0},
                  {1.34164f, 0.67082f}},
        LimitCase{"SidewaysAtHeight2ToTheLeft", 2, 1.5f, 1, {-0.4f, 0}, {-1.34164f, 0.67082f}},
        LimitCase{"SidewaysAtHeight4KeepsItsLengthButLeansLess",
                  4,
                  1.5f,
                  1,
                  {0.4f, 0},
                  {1.98339f, 1.03256f}},
        LimitCase{"SidewaysAtHeight6LeansLessStill", 6, 1.5f, 1, {0.4f, 0}, {1.40907f, 1.73624f}},
        LimitCase{"FullStretchNearlyHorizontal", 6, 1.5f, 1, {2, 0}, {4.47767f, 0.44777f}},
        LimitCase{"ShortestBodyBarelyLeans", 2, 1.5f, 1, {0.02f, -0.1f}, {0.00793f, 0.50984f}},
        // height × stretchScale / 2 = 0.5 = minHeight / 2: the bounds meet.
        LimitCase{"BoundsThatMeetStandStraight", 1, 1, 1, {0.4f, 0.2f}, {0, 0.5f}},
        // 0.5 × 1.5 / 2 = 0.375 < 0.5: the upper bound is below the lower one.
        LimitCase{
            "CrossedBoundsStandStraightAtTheLowerOne", 0.5f, 1.5f, 1, {-0.4f, 0.2f}, {0, 0.5f}},
        // minHeight 0 lets the vector collapse to nothing: it has no direction to lean in.
        LimitCase{"ZeroVectorStaysFinite", 2, 1.5f, 0, {0, -0.4f}, {0, 0}}),
    named_cases::CaseName{});

TEST(UserControll, MiddleEasesAtFiveAndHeadAtThreePerSecond) {
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(1);
  // (0, 1) + (0.2, 0) × 5 = (1, 1): within the limits of a body of height 2.
  runner.Controller().HandleSlideDrag({0.2f, 0.0f});
  runner.Steps(1);
  // One step of 0.02 s: the middle covers 5 × 0.02 of the way, the head 3 × 0.02 of the way to
  // the new middle + (0, |(1, 1)|, 0).
  const Vec3 middle{0.1f, 1.0f, 0.0f};
  ExpectNear(runner.Parts().Middle()->LocalPosition(), middle);
  const Vec3 headTarget = middle + Vec3(0, std::sqrt(2.0f), 0);
  ExpectNear(runner.Parts().Head()->LocalPosition(),
             Vec3(0, 2, 0) + (headTarget - Vec3(0, 2, 0)) * 0.06f);
  // In time both settle on the vector.
  runner.Steps(300);
  ExpectNear(runner.Parts().Middle()->LocalPosition(), {1, 1, 0}, 1e-3f);
  ExpectNear(runner.Parts().Head()->LocalPosition(), {1, 1 + std::sqrt(2.0f), 0}, 1e-3f);
}

TEST(UserControll, NotControllableKeepsTheLimitsButLosesDragsAndStopsTheBody) {
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(1);
  std::vector<bool> reported;
  runner.Controller().onControllableChange.Subscribe([&](bool c) { reported.push_back(c); });
  runner.Controller().SetIsControllable(false);
  runner.Controller().HandleSlideDrag({0.2f, 0.0f});
  runner.Runner().height = 1.0f;  // hi = 0.75: the vector (0, 1) is pulled back
  runner.Steps(3);
  EXPECT_EQ(runner.Controller().MiddlePositionVector(), Vec2(0, 0.75f));
  ExpectNear(runner.Parts().Head()->LocalPosition(), {0, 2, 0});
  runner.Controller().SetIsControllable(true);
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

class CutOffPiece : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_runner.Load()) << _runner.game.errors;
    _runner.Steps(1);
  }
  platform::Object& Piece(const char* name, Vec3 at) {
    platform::Object& piece = _runner.Scene().CreateObject(name);
    piece.GetTransform().SetPosition(at);
    return piece;
  }
  Vec3 Head() { return _runner.Parts().Head()->Position(); }
  Vec3 Middle() { return _runner.Parts().Middle()->Position(); }
  Vec3 Root() { return _runner.Parts().Root()->Position(); }

  test::RunnerScene _runner;
};

TEST_F(CutOffPiece, HoldsTheHeadForTheStickyDelayThenLetsItSpringBack) {
  platform::Object& piece = Piece("Piece", {2, 3, 1});
  _runner.Controller().HandleOnBodyCutted(&piece.GetTransform(), {0, 1.5f, 0});
  EXPECT_EQ(_runner.Controller().CuttedHead(), &piece.GetTransform());
  // stickyDelay 0.3 s: 14 steps of 0.02 s stay within it, the head on the flying piece.
  for (int i = 0; i < 14; ++i) {
    piece.GetTransform().Translate({0, 0.1f, 0});
    _runner.Steps(1);
    ExpectNear(Head(), piece.GetTransform().Position());
    ExpectNear(Middle(), (Root() + Head()) * 0.5f);
  }
  _runner.Steps(2);
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
  // Free again: the head eases back over the middle.
  const float away = glm::length(Head() - Vec3(0, 2, Root().z));
  _runner.Steps(200);
  EXPECT_LT(glm::length(Head() - (Middle() + Vec3(0, 1, 0))), 1e-3f);
  EXPECT_GT(away, 1.0f);
}

TEST_F(CutOffPiece, ASecondCutTakesOverAndTheFirstWaitReleasesIt) {
  platform::Object& first = Piece("First", {2, 3, 1});
  platform::Object& second = Piece("Second", {-2, 4, 1});
  _runner.Controller().HandleOnBodyCutted(&first.GetTransform(), {});
  _runner.Steps(5);  // 0.1 s
  _runner.Controller().HandleOnBodyCutted(&second.GetTransform(), {});
  _runner.Steps(1);
  ExpectNear(Head(), second.GetTransform().Position());
  // The first routine's 0.3 s end at 0.3 s and release the head, though the second piece's
  // own delay runs until 0.4 s.
  _runner.Steps(9);  // 0.3 s since the first cut
  ExpectNear(Head(), second.GetTransform().Position());
  _runner.Steps(2);
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
  _runner.Steps(10);  // past the second's end: nothing left to release, steering goes on
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
  EXPECT_GT(glm::length(Head() - second.GetTransform().Position()), 0.1f);
}

TEST_F(CutOffPiece, AGrownHeadEndsTheFollowingAtOnce) {
  platform::Object& piece = Piece("Piece", {2, 3, 1});
  _runner.Controller().HandleOnBodyCutted(&piece.GetTransform(), {});
  _runner.Steps(3);
  _runner.Controller().HandleOnBodyCutted(nullptr, {});
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
  const Vec3 before = Head();
  _runner.Steps(1);
  EXPECT_NE(Head(), piece.GetTransform().Position());
  EXPECT_LT(glm::length(Head() - (Middle() + Vec3(0, 1, 0))),
            glm::length(before - (Middle() + Vec3(0, 1, 0))));
}

TEST_F(CutOffPiece, APieceDestroyedMidwayFreesTheHead) {
  platform::Object& piece = Piece("Piece", {2, 3, 1});
  _runner.Controller().HandleOnBodyCutted(&piece.GetTransform(), {});
  _runner.Steps(2);
  _runner.Scene().Destroy(piece);
  _runner.Steps(2);
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
  _runner.Steps(30);  // the routine's end finds nothing and writes nowhere
  EXPECT_EQ(_runner.Controller().CuttedHead(), nullptr);
}

TEST_F(CutOffPiece, AControllerDestroyedMidwayEndsItsRoutine) {
  platform::Object& piece = Piece("Piece", {2, 3, 1});
  _runner.Controller().HandleOnBodyCutted(&piece.GetTransform(), {});
  _runner.Steps(2);
  // The level goes (a restart) while the head clings; nothing later touches the old runner.
  _runner.Scene().Destroy(_runner.Runner().Owner());
  _runner.Steps(30);
  EXPECT_EQ(Player::Default(), nullptr);
  // Nor do drags reach it.
  EXPECT_FALSE(Found(SlideArea::Default(), "SlideArea").onDrag.HasSubscribers());
}

// Drags on the in-run screen, in fractions of the screen: the same swipe steers the same at any
// resolution.
struct ScreenCase {
  const char* name;
  Vec2 screen;
};

class DragSensitivity : public testing::TestWithParam<ScreenCase> {};

TEST_P(DragSensitivity, IsMeasuredInFractionsOfTheScreen) {
  const Vec2 screen = GetParam().screen;
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load(screen)) << runner.game.errors;
  runner.Steps(2);
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  runner.Steps(10);
  // 5% of the width to the right and 4% of the height up, × sensitivity 5.
  const Vec2 from = screen * 0.5f;
  const Vec2 to = from + Vec2(screen.x * 0.05f, -screen.y * 0.04f);
  platform::InputScript script;
  const double now = runner.Scene().GetClock().TimeAsDouble();
  // Down in one frame, moved in later ones: the whole move is a drag.
  script.Down(now + 0.01, from).MoveTo(now + 0.05, to, 0.2).Up(now + 0.3);
  runner.Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  runner.Steps(20);
  const Vec2 v = runner.Controller().MiddlePositionVector();
  EXPECT_NEAR(v.x, 0.25f, 1e-4f);
  EXPECT_NEAR(v.y, 1.2f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, DragSensitivity,
                         testing::Values(ScreenCase{"Screen540By960", Vec2(540, 960)},
                                         ScreenCase{"Screen1080By2340", Vec2(1080, 2340)}),
                         named_cases::CaseName{});

TEST(SlideArea, ArrowKeysDragAtAFixedPace) {
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(2);
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  runner.Steps(10);
  platform::InputScript script;
  const double now = runner.Scene().GetClock().TimeAsDouble();
  script.KeyDown(now + 0.001, platform::Key::Right).KeyUp(now + 0.201, platform::Key::Right);
  runner.Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  runner.Steps(20);
  // 0.2 s × 0.6 screens per second × sensitivity 5.
  EXPECT_NEAR(runner.Controller().MiddlePositionVector().x,
              0.2f * SlideArea::KEY_DRAG_PER_SECOND * 5.0f, 0.02f);
}

TEST(SlideArea, AHiddenInRunScreenTakesNoDrags) {
  test::RunnerScene runner;
  ASSERT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(5);  // the start screen shows; the in-run screen is hidden
  platform::InputScript script;
  const double now = runner.Scene().GetClock().TimeAsDouble();
  script.Drag(now + 0.01, {500, 900}, {700, 500}, 0.1);
  runner.Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  runner.Steps(20);
  EXPECT_EQ(runner.Controller().MiddlePositionVector(), Vec2(0, 1));
}

}  // namespace
}  // namespace game
