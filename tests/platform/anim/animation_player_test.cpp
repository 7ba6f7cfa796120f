/*
 * Drives an AnimationPlayer through whole scene frames and reads the result from the transform of
 * a child object. The fixture puts the player on Head while its clips target Face by name. Tests
 * call Play, CrossFade or Stop, step the scene with Run at 60 frames a second, then compare
 * weight, position and rotation with a point between the neutral and finish poses.
 */
#include "platform/anim/animation_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/anim_clip.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// One key at time zero gives a curve the same value at any time, so a change seen during a test
// comes from blending and not from the clip's own motion.
std::shared_ptr<const AnimClip> Pose(const Vec3& position, float yawDegrees) {
  return std::make_shared<const AnimClip>(AnimClip{
      .length = 1.0f,
      .loop = true,
      .curves = {
          {.target = "Face", .property = AnimProperty::LocalPosition, .keys = {{0.0f, position}}},
          {.target = "Face",
           .property = AnimProperty::LocalRotation,
           .keys = {{0.0f, Vec3(0.0f, yawDegrees, 0.0f)}}}}});
}

class AnimationPlayerTest : public testing::Test {
 protected:
  AnimationPlayerTest()
      : head(scene.CreateObject("Head")),
        face(scene.CreateObject("Face", &head.GetTransform()).GetTransform()),
        player(head.AddComponent<AnimationPlayer>()) {}

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Frame(FRAME);
  }

  // Members are built in the order they are declared: scene has to precede the references, since
  // the initialisers of head, face and player create objects in it.
  Scene scene;
  Object& head;
  Transform& face;
  AnimationPlayer& player;
  std::shared_ptr<const AnimClip> neutral = Pose(Vec3(0.0f), 0.0f);
  std::shared_ptr<const AnimClip> finish = Pose(Vec3(0.0f, 2.0f, 0.0f), 90.0f);
};

TEST_F(AnimationPlayerTest, PlayAtOnceWritesThePoseThatFrame) {
  Run(1);
  player.Play(finish);
  EXPECT_EQ(face.LocalPosition(), Vec3(0.0f, 2.0f, 0.0f));
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Weight(), 1.0f);
}

TEST_F(AnimationPlayerTest, HalfwayThroughAFadeThePoseIsBetween) {
  player.Play(neutral);
  Run(1);
  player.CrossFade(finish, 1.0f);
  EXPECT_EQ(face.LocalPosition(), Vec3(0.0f));  // a fade starts from where the face is
  Run(30);
  EXPECT_NEAR(player.Weight(), 0.5f, 1e-3f);
  EXPECT_NEAR(face.LocalPosition().y, 1.0f, 1e-3f);
  EXPECT_NEAR(Angle(face.LocalRotation(), Euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.1f);
  Run(30);
  EXPECT_FLOAT_EQ(player.Weight(), 1.0f);
  EXPECT_NEAR(face.LocalPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(Angle(face.LocalRotation(), Euler(0.0f, 90.0f, 0.0f)), 0.0f, 0.05f);
}

TEST_F(AnimationPlayerTest, FadingInAClipAlreadyPartlyInEndsSooner) {
  player.Play(neutral);
  player.CrossFade(finish, 1.0f);
  Run(30);
  player.CrossFade(finish, 1.0f);  // at half weight: half a second to go, not a whole one
  // The second fade starts at 0.5 and has 30 frames left; the 31st is room for rounding. Starting
  // again from zero would give about 31 / 60 = 0.52 here.
  Run(31);
  EXPECT_FLOAT_EQ(player.Weight(), 1.0f);
  EXPECT_NEAR(face.LocalPosition().y, 2.0f, 1e-4f);
}

TEST_F(AnimationPlayerTest, StopLeavesTheTargetsAlone) {
  player.Play(finish);
  Run(2);
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.CurrentClip(), nullptr);
  face.SetLocalPosition(Vec3(5.0f));  // physics or anything else may move it now
  Run(5);
  EXPECT_EQ(face.LocalPosition(), Vec3(5.0f));
}

}  // namespace
}  // namespace platform
