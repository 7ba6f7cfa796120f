/*
 * Places a runner's head by hand, steps the scene and compares the camera rig with values worked
 * out from the tuning. A step lasts 0.02 s, so an easing rate of 2 per second closes 0.04 of the
 * remaining gap per step, and one of 5 closes 0.1. The framing tests share a fixture that loads
 * the scene and runs one step, because the rig is linked to the runner at its first frame. The
 * field of view tests build their own scenes, since the screen size goes in with the load.
 */
#include "game/runner/camera_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/core/ui_manager.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "tests/game/runner/runner_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec2;
using platform::Vec3;

// A runner without a steering controller, so the test places the head itself.
class CameraFraming : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can rely on a loaded scene
  // that has had its first step.
  void SetUp() override {
    ASSERT_TRUE(_runner.Load()) << _runner.game.errors;
    _runner.Steps(1);
  }
  platform::VirtualCamera& Rig() {
    return Found(_runner.Cameras().Camera(), "VirtualCamera of the CameraManager");
  }
  platform::ThirdPersonFollow& Body() {
    return Found(Rig().Body(), "ThirdPersonFollow on the rig");
  }
  Vec3 LookAt() { return Rig().LookAt()->GetTransform().Position(); }
  // Worked out afresh from the current parts, so a call after a step gives the target for where
  // the head is now. With the root at the origin and the head at (1, 4, 0) it is (0.5, 2, 0).
  Vec3 Midpoint() {
    const Vec3 root = _runner.Parts().Root()->Position();
    return root + (_runner.Parts().Head()->Position() - root) * 0.5f;
  }

  test::RunnerScene _runner{false};
};

// Needs the step from SetUp: the links are made at the first frame, and these pointers are
// compared with objects looked up by their path in the scene.
TEST_F(CameraFraming, LinksTheRigToThisRunnerAtItsFirstFrame) {
  EXPECT_EQ(Rig().Follow(), _runner.Scene().Find("Levels/Level/Runner/Rig/Follow"));
  EXPECT_EQ(Rig().LookAt(), _runner.Scene().Find("Levels/Level/Runner/Rig/LookAt"));
  EXPECT_EQ(Body().ShoulderOffset(), CameraManager::SHOULDER_OFFSET);
}

// minHeight 1, maxHeight 6 × stretchScale 1.5 = 9, camDistance 8 to 14.
struct DistanceCase {
  const char* name;
  float headHeight;
  float distance;
};

class CameraDistance : public CameraFraming, public testing::WithParamInterface<DistanceCase> {};

TEST_P(CameraDistance, FollowsTheBodysStretch) {
  _runner.Parts().Head()->SetLocalPosition({0, GetParam().headHeight, 0});
  // The distance eases at 2 per second: after 6 s it is there.
  _runner.Steps(300);
  // 300 steps leave 0.96^300 of the first gap, about 0.000005, so even the full 6 between nearest
  // and farthest shrinks far below the tolerance.
  EXPECT_NEAR(Body().CameraDistance(), GetParam().distance, 1e-3f);
}

// The distance is linear in the height: 5 is (5 - 1) / (9 - 1) = 0.5 of the way, which gives 8 +
// 0.5 × 6 = 11. Heights 0.2 and 12 lie outside the span and must be held at its ends.
INSTANTIATE_TEST_SUITE_P(Heights, CameraDistance,
                         testing::Values(DistanceCase{"BelowTheShortestStaysNearest", 0.2f, 8},
                                         DistanceCase{"ShortestIsNearest", 1, 8},
                                         DistanceCase{"HalfwayIsHalfwayOut", 5, 11},
                                         DistanceCase{"TallestIsFarthest", 9, 14},
                                         DistanceCase{"AboveTheTallestStaysFarthest", 12, 14}),
                         named_cases::CaseName{});

TEST_F(CameraFraming, DistanceEasesAtTwoPerSecond) {
  // Read rather than assumed, because the step in SetUp may already have moved it. From 8, one
  // step towards 14 would give 8.24.
  const float before = Body().CameraDistance();
  _runner.Parts().Head()->SetLocalPosition({0, 9, 0});
  _runner.Steps(1);
  EXPECT_NEAR(Body().CameraDistance(), before + (14.0f - before) * 0.04f, 1e-4f);
}

// With the shortest and tallest heights equal, a plain ratio would divide by zero: 0 / 0 at height
// 1 and 2 / 0 at height 3. The distance must come out as the nearest and the farthest value
// instead of NaN or infinity.
TEST_F(CameraFraming, TuningWithoutASpanStaysFinite) {
  _runner.Tuning().maxHeight = 1;
  _runner.Tuning().stretchScale = 1;  // maxHeight × stretchScale = minHeight
  _runner.Parts().Head()->SetLocalPosition({0, 1, 0});
  _runner.Steps(300);
  EXPECT_NEAR(Body().CameraDistance(), 8.0f, 1e-3f);
  _runner.Parts().Head()->SetLocalPosition({0, 3, 0});
  _runner.Steps(300);
  EXPECT_NEAR(Body().CameraDistance(), 14.0f, 1e-3f);
}

TEST_F(CameraFraming, LookAtSitsOnTheMidpointOnTheStartScreenAndLagsInPlay) {
  // The heights go up and then down, so the exact match after a single step shows a snap in both
  // directions.
  for (float height : {1.0f, 4.0f, 2.5f}) {
    _runner.Parts().Head()->SetLocalPosition({1, height, 0});
    _runner.Steps(1);
    EXPECT_EQ(LookAt(), Midpoint());
  }
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  // Taken after the state change but before a step, so it is still the midpoint of the last snap
  // and the start of the lag.
  const Vec3 before = LookAt();
  _runner.Parts().Head()->SetLocalPosition({-1, 6, 0});
  _runner.Steps(1);
  // 2 × 0.02 of the way there.
  const Vec3 expected = before + (Midpoint() - before) * 0.04f;
  EXPECT_NEAR(LookAt().x, expected.x, 1e-4f);
  EXPECT_NEAR(LookAt().y, expected.y, 1e-4f);
  // Rules out a snap, which the lag replaces while the state is Process.
  EXPECT_NE(LookAt(), Midpoint());
  // Back on a screen (a win, a fail): it snaps again.
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Fail);
  _runner.Steps(1);
  EXPECT_EQ(LookAt(), Midpoint());
}

TEST_F(CameraFraming, FinishFramingMovesTheFollowTargetToTheViewpoint) {
  platform::Transform& follow = Rig().Follow()->GetTransform();
  const Vec3 before = follow.Position();
  _runner.Steps(5);
  EXPECT_EQ(follow.Position(), before);  // not before the finish
  // Set directly, so the framing is tested without running the road; the link from the runner's
  // finish to this flag has its own test below.
  _runner.Cameras().isFinished = true;
  _runner.Steps(1);
  const Vec3 viewpoint =
      Found(_runner.Scene().Find("Levels/Level/Runner/Rig/FinishPosition"), "object FinishPosition")
          .GetTransform()
          .Position();
  // Horizontally at 5 per second, up at 2 per second to the viewpoint's height above the root.
  EXPECT_NEAR(follow.Position().x, before.x + (viewpoint.x - before.x) * 0.1f, 1e-4f);
  EXPECT_NEAR(follow.Position().z, before.z + (viewpoint.z - before.z) * 0.1f, 1e-4f);
  // The 6 is used as a world height, which fits the viewpoint's height above the root as long as
  // the root stands at y = 0.
  EXPECT_NEAR(follow.Position().y, before.y + (6.0f - before.y) * 0.04f, 1e-4f);
  // 8 s are enough for the slower, vertical easing too, so the whole position can be compared with
  // the viewpoint.
  _runner.Steps(400);
  EXPECT_NEAR(glm::length(follow.Position() - viewpoint), 0.0f, 1e-3f);
}

TEST_F(CameraFraming, TheEndOfTheRoadSwitchesToFinishFraming) {
  EXPECT_FALSE(_runner.Cameras().isFinished);
  _runner.Runner().PlayerFinished();
  EXPECT_TRUE(_runner.Cameras().isFinished);
}

// Designer's field of view 50°: 16:9 and 19.5:9 screens get their own, every other shape keeps
// the designer's.
struct FieldOfViewCase {
  const char* name;
  Vec2 screen;
  float fieldOfView;
};

class ScreenShape : public testing::TestWithParam<FieldOfViewCase> {};

TEST_P(ScreenShape, SetsTheFieldOfView) {
  test::RunnerScene runner(false, 50.0f);
  ASSERT_TRUE(runner.Load(GetParam().screen)) << runner.game.errors;
  runner.Steps(1);
  EXPECT_FLOAT_EQ(runner.Cameras().Camera()->FieldOfView(), GetParam().fieldOfView);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShape,
                         testing::Values(FieldOfViewCase{"Portrait16By9", {1080, 1920}, 60},
                                         FieldOfViewCase{"Portrait19_5By9", {1080, 2340}, 75},
                                         FieldOfViewCase{"Portrait18By9", {1080, 2160}, 50},
                                         FieldOfViewCase{"Portrait4By3", {1536, 2048}, 50},
                                         FieldOfViewCase{"Exactly1_8", {1000, 1800}, 50},
                                         FieldOfViewCase{"Exactly2_2", {1000, 2200}, 50},
                                         FieldOfViewCase{"Landscape16By9", {1920, 1080}, 50}),
                         named_cases::CaseName{});

TEST(ResolutionHandler, FollowsAWindowSizedAfterTheSceneLoaded) {
  test::RunnerScene runner(false, 50.0f);
  ASSERT_TRUE(runner.Load({1080, 1920})) << runner.game.errors;
  runner.Steps(1);
  EXPECT_FLOAT_EQ(runner.Cameras().Camera()->FieldOfView(), 60.0f);
  // Changes the canvas alone, without a reload: the shape has to be looked at again after the
  // first frame for the next step to give 75.
  runner.Scene().System<platform::Canvas>().SetScreenSize({1080, 2340});
  runner.Steps(1);
  EXPECT_FLOAT_EQ(runner.Cameras().Camera()->FieldOfView(), 75.0f);
  // Back to a shape of no rule of its own: the designer's value, not the last one set.
  runner.Scene().System<platform::Canvas>().SetScreenSize({1536, 2048});
  runner.Steps(1);
  EXPECT_FLOAT_EQ(runner.Cameras().Camera()->FieldOfView(), 50.0f);
}

}  // namespace
}  // namespace game
