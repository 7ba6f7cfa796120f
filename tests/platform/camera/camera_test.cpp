/*
 * Runs whole scene frames and checks where the output camera ends up. In a frame the CameraBrain
 * picks the enabled VirtualCamera of highest priority, the ThirdPersonFollow beside it places it
 * from the follow target, the look-at target turns it, and the result is written to the output
 * object. Damping eases both place and aim over game time. The first frame, a new follow target
 * and Snap skip it, so most tests run one frame to settle before they move anything. Expected
 * places are worked out from the rig's offsets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera_brain.h"
#include "platform/camera/damping.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

constexpr double FRAME = 1.0 / 60.0;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A main camera, a runner to follow and a virtual camera with a third-person body.
struct Rig {
  // Must stay the first member: the references below are initialised in the order of declaration
  // and are all made from this scene.
  Scene scene;
  Object& mainCamera = scene.CreateObject("Main Camera");
  Object& runner = scene.CreateObject("runner");
  Object& rigObject = scene.CreateObject("rig");
  VirtualCamera& camera = rigObject.AddComponent<VirtualCamera>();
  ThirdPersonFollow& body = rigObject.AddComponent<ThirdPersonFollow>();
  CameraBrain& brain = scene.System<CameraBrain>();

  // With the runner at the origin and unturned this puts the camera at (1, 2, -5). Damping is off,
  // so a test that does not set it gets the exact place after one frame.
  Rig() {
    brain.SetOutput(mainCamera);
    camera.SetFollow(runner);
    body.SetRig({.shoulderOffset = {1, 0, 0}, .verticalArmLength = 2, .cameraDistance = 5});
    body.SetDamping(Vec3(0.0f));
  }
  void Run(int frames, double seconds = FRAME) {
    for (int i = 0; i < frames; ++i) scene.Frame(seconds);
  }
  Vec3 CameraPosition() const { return mainCamera.GetTransform().Position(); }
};

TEST(ThirdPersonFollow, PutsTheCameraBehindTheTargetAlongItsForward) {
  Rig rig;
  // Turned to face +X: its right is -Z.
  rig.runner.GetTransform().SetPose({10, 0, 5}, Euler(0, 90, 0));
  // One frame is enough, as the rig has no damping. From the runner at (10, 0, 5), x is 10 - 5 = 5
  // and z is 5 - 1 = 4.
  rig.Run(1);
  // Shoulder 1 to the right, arm 2 up, 5 back along +X.
  ExpectNear(rig.CameraPosition(), {5, 2, 4});

  // It keeps that place as the target moves.
  for (int i = 1; i <= 30; ++i) {
    rig.runner.GetTransform().SetPosition({10.0f + 0.2f * i, 0, 5});
    rig.Run(1);
    ExpectNear(rig.CameraPosition(), {5.0f + 0.2f * i, 2, 4});
  }
}

TEST(ThirdPersonFollow, TheCameraSideMirrorsTheShoulder) {
  // Side 0 flips only the sideways part of the shoulder, 1.5 to -1.5. The height stays, and the
  // depth is 9 - 12 = -3 on either side.
  ThirdPersonRig rig{.shoulderOffset = {1.5f, 0.5f, 9}, .cameraSide = 0, .cameraDistance = 12};
  ExpectNear(ThirdPersonCameraPosition({0, 0, 0}, QuatIdentity(), rig), {-1.5f, 0.5f, -3});
  rig.cameraSide = 1;
  ExpectNear(ThirdPersonCameraPosition({0, 1, 0}, QuatIdentity(), rig), {1.5f, 1.5f, -3});
}

TEST(ThirdPersonFollow, DampingCoversNinetyNinePercentInItsTimeAtAnyFrameRate) {
  for (const double frame : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0}) {
    Rig rig;
    rig.body.SetDamping({0.5f, 0.5f, 0.5f});
    rig.Run(1, frame);
    // The first frame is a cut, so the camera already stands in its place here and the distance
    // covered later is due to damping alone.
    const Vec3 start = rig.CameraPosition();
    rig.runner.GetTransform().SetPosition({0, 0, 10});
    // Rounded, not truncated, since 0.5 / frame may fall just below a whole number. The counts are
    // 15, 30 and 72 frames.
    const int frames = static_cast<int>(std::lround(0.5 / frame));
    rig.Run(frames, frame);
    const float covered = rig.CameraPosition().z - start.z;
    // 99% of the 10 units is 9.9. What is left shrinks by a factor each frame: at 60 fps each
    // frame keeps about 0.858 of it, and 30 such frames keep 0.01.
    EXPECT_NEAR(covered, 9.9f, 0.02f) << "at " << 1.0 / frame << " fps";
    rig.Run(static_cast<int>(std::lround(3.0 / frame)), frame);
    EXPECT_NEAR(rig.CameraPosition().z - start.z, 10.0f, 1e-3f) << "converges";
  }
}

TEST(ThirdPersonFollow, DampingIsPerAxisOfTheTarget) {
  Rig rig;
  // Turned to face +X, forward lags and sideways does not.
  rig.runner.GetTransform().SetRotation(Euler(0, 90, 0));
  // The damping axes are the target's own, so z is its forward, which after the turn is the
  // world's +X.
  rig.body.SetDamping({0, 0, 1});
  rig.Run(1);
  const Vec3 start = rig.CameraPosition();
  rig.runner.GetTransform().SetPosition({3, 0, 4});  // 3 forward, 4 to the left
  rig.Run(1);
  const Vec3 moved = rig.CameraPosition() - start;
  EXPECT_NEAR(moved.z, 4.0f, 1e-4f);
  // One frame of a damping of 1 s covers about 7% of the 3 units forward, or 0.22, while the 4
  // units sideways are covered at once.
  EXPECT_GT(moved.x, 0.0f);
  EXPECT_LT(moved.x, 0.5f);
}

TEST(VirtualCamera, SnapSkipsTheDampingForOneFrame) {
  Rig rig;
  rig.body.SetDamping({1, 1, 1});
  rig.camera.SetLookAtDamping(1);
  Object& target = rig.scene.CreateObject("look");
  rig.camera.SetLookAt(target);
  rig.Run(2);
  rig.runner.GetTransform().SetPosition({50, 0, 50});
  target.GetTransform().SetPosition({50, 1, 60});
  // Both targets jumped far, and with a damping of 1 s one frame would cover only a small part.
  // The snap must clear the damping of the place and of the aim together.
  rig.camera.Snap();
  rig.Run(1);
  const Vec3 expected{51, 2, 45};
  ExpectNear(rig.CameraPosition(), expected);
  ExpectNear(rig.mainCamera.GetTransform().Forward(), glm::normalize(Vec3(50, 1, 60) - expected));

  // After the snap the damping is back.
  rig.runner.GetTransform().SetPosition({50, 0, 60});
  rig.Run(1);
  // The undamped place is z = 55. The camera starts from 45 and covers about 7% of the 10 units,
  // so it stays well below 50.
  EXPECT_LT(rig.CameraPosition().z, 50.0f);
}

TEST(VirtualCamera, ANewFollowTargetIsACut) {
  Rig rig;
  rig.body.SetDamping({1, 1, 1});
  rig.Run(1);
  Object& other = rig.scene.CreateObject("next level's runner");
  other.GetTransform().SetPosition({0, 0, 100});
  rig.camera.SetFollow(other);
  // No Snap is asked for: the change of target alone must skip the damping, or the camera would
  // sweep across 100 units. It lands at z = 100 - 5 = 95.
  rig.Run(1);
  ExpectNear(rig.CameraPosition(), {1, 2, 95});
}

TEST(VirtualCamera, LookAtPointsTheCameraAtTheTargetAndItsDampingConverges) {
  Rig rig;
  Object& target = rig.scene.CreateObject("middle of the body");
  target.GetTransform().SetPosition({0, 1, 0});
  rig.camera.SetLookAt(target);
  rig.camera.SetLookAtDamping(0.3f);
  // The first frame aims without damping, so the direction is exact although a look-at damping is
  // set.
  rig.Run(1);
  const Vec3 camera = rig.CameraPosition();
  ExpectNear(rig.mainCamera.GetTransform().Forward(), glm::normalize(Vec3(0, 1, 0) - camera));

  target.GetTransform().SetPosition({3, 4, 2});
  // Only the look-at target moves and the runner stands still, so the camera position taken above
  // still holds.
  const Vec3 wanted = glm::normalize(Vec3(3, 4, 2) - camera);
  rig.Run(1);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp prevents that.
  const float firstAngle =
      std::acos(Clamp(glm::dot(rig.mainCamera.GetTransform().Forward(), wanted), -1.0f, 1.0f));
  EXPECT_GT(firstAngle, 0.05f) << "damped: not there in one frame";
  // Two seconds is more than six times the damping of 0.3 s, and each 0.3 s leaves 1% of the
  // angle.
  rig.Run(120);
  ExpectNear(rig.mainCamera.GetTransform().Forward(), wanted, 1e-4f);
}

struct ScreenHeightCase {
  const char* name;
  float fieldOfView;
  // In half-heights, 0 is the centre, 1 the bottom edge and -1 the top edge.
  float asked;     // half-heights below the centre
  float expected;  // where the target lands
};

class LookAtScreenHeight : public testing::TestWithParam<ScreenHeightCase> {};

// Where the look-at target lands on screen, from the camera's own frame: its height over its
// depth, in units of the half-screen's tangent, counted downwards.
TEST_P(LookAtScreenHeight, PutsTheTargetThereWithTheCameraLevel) {
  const ScreenHeightCase& c = GetParam();
  Rig rig;
  Object& target = rig.scene.CreateObject("middle of the body");
  target.GetTransform().SetPosition({3, 1, 12});
  rig.camera.SetLookAt(target);
  rig.camera.SetFieldOfView(c.fieldOfView);
  rig.camera.SetLookAtScreenY(c.asked);
  // The setter itself limits the value, so the getter shows it before a frame has run: 3 is kept
  // as 0.9.
  EXPECT_FLOAT_EQ(rig.camera.LookAtScreenY(), c.expected);
  rig.Run(1);
  const Transform& camera = rig.mainCamera.GetTransform();
  const Vec3 toTarget = target.GetTransform().Position() - rig.CameraPosition();
  const float depth = glm::dot(toTarget, camera.Forward());
  const float up = glm::dot(toTarget, camera.Up());
  // Must come before the division: for a target behind the camera the ratio below would mean
  // nothing.
  ASSERT_GT(depth, 0.0f) << "the target is behind the camera";
  EXPECT_NEAR(glm::dot(toTarget, camera.Right()), 0.0f, 1e-4f) << "not centred across";
  const float halfTan = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  // At 60 degrees the half-screen's tangent is 0.577. A target at 0.5 then lies 0.289 below the
  // axis for each unit of depth, about 16 degrees down.
  EXPECT_NEAR(-up / (depth * halfTan), c.expected, 1e-4f);
  // A level camera has its right vector in the horizontal plane, so any height in it is roll.
  EXPECT_NEAR(camera.Right().y, 0.0f, 1e-5f) << "the tilt rolled the camera";
}

// The last two cases ask for a place beyond the edge, which is at 1 or -1, and expect the limit of
// 0.9 on the same side.
INSTANTIATE_TEST_SUITE_P(Heights, LookAtScreenHeight,
                         testing::Values(ScreenHeightCase{"Centre", 60, 0, 0},
                                         ScreenHeightCase{"AQuarterDown", 60, 0.5f, 0.5f},
                                         ScreenHeightCase{"LowOnAWideView", 75, 0.8f, 0.8f},
                                         ScreenHeightCase{"AboveTheCentre", 60, -0.4f, -0.4f},
                                         ScreenHeightCase{"PastTheEdgeStaysOnScreen", 60, 3, 0.9f},
                                         ScreenHeightCase{"PastTheTopStaysOnScreen", 60, -3,
                                                          -0.9f}),
                         named_cases::CaseName{});

TEST(VirtualCamera, ALookAtScreenHeightThatIsNoNumberIsIgnored) {
  Scene scene;
  auto& camera = scene.CreateObject("rig").AddComponent<VirtualCamera>();
  camera.SetLookAtScreenY(0.3f);
  // NaN compares false with everything, so a plain range limit can let it through. The last good
  // value must stay.
  camera.SetLookAtScreenY(std::nanf(""));
  EXPECT_FLOAT_EQ(camera.LookAtScreenY(), 0.3f);
}

// The two cases reach a still aim differently: the rigid one works out the same wanted aim again,
// the damped one covers none of the way that is left.
struct HoldCase {
  const char* name;
  float lookAtDamping;
};

class AimWithoutTime : public testing::TestWithParam<HoldCase> {};

// A paused game's frames pass no time: the aim must stay to the bit, or a resumed run drifts
// from one that never paused. A rigid aim is the wanted one to the bit, whatever came before.
TEST_P(AimWithoutTime, StaysToTheBitWhileNoTimePasses) {
  Rig rig;
  Object& target = rig.scene.CreateObject("middle of the body");
  target.GetTransform().SetPosition({0.3f, 1.1f, 0.7f});
  rig.camera.SetLookAt(target);
  rig.camera.SetLookAtDamping(GetParam().lookAtDamping);
  rig.Run(1);
  target.GetTransform().SetPosition({0.9f, 1.7f, 2.3f});
  // Three frames leave the damped aim partway, with about 46% of the turn still to go, so any
  // movement in the frames without time would show.
  rig.Run(3);
  const Quat aim = rig.camera.Pose().rotation;
  rig.Run(30, 0.0);
  // Compared for equality without a tolerance, because even a last-bit change would add up over a
  // long pause.
  EXPECT_EQ(rig.camera.Pose().rotation, aim);
}

INSTANTIATE_TEST_SUITE_P(Damping, AimWithoutTime,
                         testing::Values(HoldCase{"Rigid", 0.0f}, HoldCase{"Damped", 0.3f}),
                         named_cases::CaseName{});

TEST(VirtualCamera, WithoutALookAtTheBodyAimsAlongTheTarget) {
  Rig rig;
  rig.runner.GetTransform().SetRotation(Euler(0, -90, 0));
  rig.Run(1);
  // Turned by -90 degrees the runner faces -X, and the camera takes that direction rather than one
  // towards the runner.
  ExpectNear(rig.mainCamera.GetTransform().Forward(), {-1, 0, 0});
}

TEST(VirtualCamera, ADestroyedTargetLeavesTheCameraWhereItWas) {
  Rig rig;
  Object& target = rig.scene.CreateObject("look");
  target.GetTransform().SetPosition({0, 0, 20});
  rig.camera.SetLookAt(target);
  rig.runner.GetTransform().SetPosition({4, 0, 0});
  rig.Run(1);
  const Vec3 position = rig.CameraPosition();
  const Quat rotation = rig.mainCamera.GetTransform().Rotation();
  // Both targets go, so neither the place nor the aim has anything to follow, and the last pose
  // must hold for several frames.
  rig.scene.Destroy(rig.runner);
  rig.scene.Destroy(target);
  rig.Run(3);
  ExpectNear(rig.CameraPosition(), position);
  EXPECT_LT(Angle(rig.mainCamera.GetTransform().Rotation(), rotation), 1e-3f);
}

TEST(VirtualCamera, CanLiveOnTheMainCamerasOwnObject) {
  Scene scene;
  Object& mainCamera = scene.CreateObject("Main Camera");
  Object& runner = scene.CreateObject("runner");
  Object& look = scene.CreateObject("look", &runner.GetTransform());
  look.GetTransform().SetLocalPosition({0, 1, 0});
  // The camera is placed on the very object the brain writes to. Its pose must come from the
  // targets alone, or each frame's output would feed into the next.
  auto& camera = mainCamera.AddComponent<VirtualCamera>();
  auto& body = mainCamera.AddComponent<ThirdPersonFollow>();
  body.SetDamping(Vec3(0.0f));
  body.SetShoulderOffset({0, 0, 9});
  body.SetCameraDistance(15);
  camera.SetFollow(runner);
  camera.SetLookAt(look);
  scene.System<CameraBrain>().SetOutput(mainCamera);
  for (int i = 0; i < 60; ++i) {
    runner.GetTransform().SetPosition({0, 0, 0.1f * i});
    // The game eases the distance itself; the body takes each new value at once.
    body.SetCameraDistance(15.0f + 0.05f * i);
    scene.Frame(FRAME);
    // Runner plus shoulder depth minus distance. At i = 59 that is 5.9 + 9 - 17.95 = -3.05, while
    // the `look` child is carried along with the runner.
    const float z = 0.1f * i + 9.0f - (15.0f + 0.05f * i);
    ExpectNear(mainCamera.GetTransform().Position(), {0, 0, z});
    ExpectNear(mainCamera.GetTransform().Forward(),
               glm::normalize(Vec3(0, 1, 0.1f * i) - Vec3(0, 0, z)));
  }
}

TEST(CameraBrain, TheHighestPriorityCameraIsLiveAndASwitchIsACut) {
  Rig rig;
  rig.camera.SetFieldOfView(50);
  Object& finishView = rig.scene.CreateObject("finish view");
  finishView.GetTransform().SetPose({100, 20, 0}, Euler(30, 0, 0));
  VirtualCamera& finish = finishView.AddComponent<VirtualCamera>();
  finish.SetFieldOfView(70);
  // Below the rig camera's default priority, so adding a second enabled camera changes nothing
  // yet.
  finish.SetPriority(5);
  rig.Run(1);
  EXPECT_EQ(rig.brain.LiveCamera(), &rig.camera);
  EXPECT_EQ(rig.brain.FieldOfView(), 50.0f);

  finish.SetPriority(20);
  rig.Run(1);
  EXPECT_EQ(rig.brain.LiveCamera(), &finish);
  // This camera has no follow target and no body, so it looks from its own object's place.
  // Reaching it in one frame shows there is no blend.
  ExpectNear(rig.CameraPosition(), {100, 20, 0});
  EXPECT_EQ(rig.brain.FieldOfView(), 70.0f);

  // Disabling takes the camera out of the choice although its priority is still the highest.
  finish.SetEnabled(false);
  rig.Run(1);
  EXPECT_EQ(rig.brain.LiveCamera(), &rig.camera);
  ExpectNear(rig.CameraPosition(), {1, 2, -5});

  // Equal priorities: the one enabled last.
  finish.SetPriority(rig.camera.Priority());
  // The rig's camera has been enabled since the start, so enabling this one again makes it the
  // later of the two.
  finish.SetEnabled(true);
  rig.Run(1);
  EXPECT_EQ(rig.brain.LiveCamera(), &finish);
}

TEST(CameraBrain, SnapCutsTheLiveCameraToItsPlace) {
  Rig rig;
  rig.body.SetDamping({2, 2, 2});
  rig.Run(1);
  rig.runner.GetTransform().SetPosition({0, 0, 30});
  rig.Run(1);
  // The undamped place is z = 25. With a damping of 2 s one frame moves the camera from -5 by only
  // about 1 unit.
  EXPECT_LT(rig.CameraPosition().z, 20.0f) << "damped";
  // Snap on the brain acts on whichever camera is live, so the caller need not know which one that
  // is. It takes effect in the next frame.
  rig.brain.Snap();
  rig.Run(1);
  ExpectNear(rig.CameraPosition(), {1, 2, 25});
}

TEST(CameraBrain, NoCameraLeavesTheOutputAlone) {
  Scene scene;
  Object& mainCamera = scene.CreateObject("Main Camera");
  mainCamera.GetTransform().SetPosition({1, 2, 3});
  CameraBrain& brain = scene.System<CameraBrain>();
  brain.SetOutput(mainCamera);
  scene.Frame(FRAME);
  EXPECT_EQ(brain.LiveCamera(), nullptr);
  ExpectNear(mainCamera.GetTransform().Position(), {1, 2, 3});
  // With no live camera to ask, the brain answers with a field of view of 60.
  EXPECT_EQ(brain.FieldOfView(), 60.0f);
}

TEST(CameraBrain, ADestroyedOutputIsNotWrittenTo) {
  Rig rig;
  // The rig's mainCamera no longer names a live object after this, so the checks ask the brain and
  // do not use CameraPosition.
  rig.scene.Destroy(rig.mainCamera);
  // The brain must find its output gone and still choose a live camera.
  rig.Run(2);
  EXPECT_EQ(rig.brain.Output(), nullptr);
  EXPECT_EQ(rig.brain.LiveCamera(), &rig.camera);
}

TEST(VirtualCamera, TheFieldOfViewStaysInItsRange) {
  Rig rig;
  LogCapture log;
  rig.camera.SetFieldOfView(75);
  EXPECT_EQ(rig.camera.FieldOfView(), 75.0f);
  EXPECT_FALSE(log.Has("camera.bad_fov"));
  rig.camera.SetFieldOfView(std::nanf(""));
  // NaN has no nearest limit, so the old value stays, while 0 and 400 below are moved to the ends
  // of the range.
  EXPECT_EQ(rig.camera.FieldOfView(), 75.0f);
  rig.camera.SetFieldOfView(0);
  EXPECT_EQ(rig.camera.FieldOfView(), VirtualCamera::MIN_FIELD_OF_VIEW);
  rig.camera.SetFieldOfView(400);
  EXPECT_EQ(rig.camera.FieldOfView(), VirtualCamera::MAX_FIELD_OF_VIEW);
  // One for each refused value: NaN, 0 and 400. The valid 75 logged nothing.
  EXPECT_EQ(log.Count("camera.bad_fov"), 3u);
}

TEST(Damping, SnapsWithoutDampingAndHoldsWithoutTime) {
  // The result is the share of the remaining way covered in one step. A damping of zero or less
  // covers all of it at once.
  EXPECT_EQ(DampFraction(0.0f, 0.016f), 1.0f);
  EXPECT_EQ(DampFraction(-1.0f, 0.016f), 1.0f);
  // No time covers nothing, which is what holds a paused camera still.
  EXPECT_EQ(DampFraction(0.5f, 0.0f), 0.0f);
  // A step as long as the damping time covers 99%, the definition the follow test above relies on.
  EXPECT_NEAR(DampFraction(0.5f, 0.5f), 0.99f, 1e-5f);
}

}  // namespace
}  // namespace platform
