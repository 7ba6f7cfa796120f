/*
 * Checks the camera's punch, both as a bare curve over time and as the component that adds it to a
 * pose. Kick starts the punch; each Apply moves it on by the time given and returns the shifted
 * pose. The caller passes the resting pose every frame, so shifts do not pile up.
 */
#include "platform/camera/camera_impulse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

TEST(PunchCurve, EasesInSwingsAndRingsDown) {
  constexpr float FREQUENCY = 9.0f;
  constexpr float DECAY = 0.07f;
  EXPECT_EQ(PunchCurve(0.0f, FREQUENCY, DECAY), 0.0f) << "a kick never jumps";
  // At 9 swings a second a quarter swing is 0.028 s and three quarters are 0.083 s, the two ends
  // of a sine. Five decays, below, are 0.35 s.
  const float peak = PunchCurve(0.25f / FREQUENCY, FREQUENCY, DECAY);
  EXPECT_GT(peak, 0.5f);
  EXPECT_LT(PunchCurve(0.75f / FREQUENCY, FREQUENCY, DECAY), 0.0f) << "it swings back";
  EXPECT_LT(std::abs(PunchCurve(5.0f * DECAY, FREQUENCY, DECAY)), 0.01f);
}

TEST(CameraImpulse, MovesThePoseOnlyWhileAKickRingsAndThenGivesItBackExactly) {
  Scene scene;
  CameraImpulse& impulse = scene.CreateObject("camera").AddComponent<CameraImpulse>();
  const CameraPose pose{.position = {1, 2, 3}, .rotation = glm::angleAxis(0.3f, Vec3(0, 1, 0))};
  EXPECT_EQ(impulse.Apply(pose, 1.0f / 60.0f).position, pose.position) << "no kick yet";

  impulse.Kick({1, 0, 0});
  float largest = 0.0f;
  // No single frame need land on the peak, so the largest shift of the first 0.1 s is taken.
  for (int frame = 0; frame < 6; ++frame) {
    const CameraPose moved = impulse.Apply(pose, 1.0f / 60.0f);
    largest = std::max(largest, glm::length(moved.position - pose.position));
  }
  EXPECT_GT(largest, 0.5f * impulse.Amplitude());
  EXPECT_LE(largest, impulse.Amplitude() * 1.0001f);
  // The bound of 60 frames makes a kick that does not end fail below instead of looping for ever.
  for (int frame = 0; frame < 60 && impulse.Active(); ++frame) impulse.Apply(pose, 1.0f / 60.0f);
  EXPECT_FALSE(impulse.Active()) << "a punch lasts a fraction of a second";
  const CameraPose after = impulse.Apply(pose, 1.0f / 60.0f);
  EXPECT_EQ(after.position, pose.position);
  EXPECT_EQ(after.rotation, pose.rotation);
}

TEST(CameraImpulse, HoldsStillWhileNoTimePasses) {
  Scene scene;
  CameraImpulse& impulse = scene.CreateObject("camera").AddComponent<CameraImpulse>();
  const CameraPose pose{};
  impulse.Kick({0, -1, 0});
  const CameraPose kicked = impulse.Apply(pose, 0.02f);
  // Zero time must neither advance the kick nor drop it, as in a paused game.
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(impulse.Apply(pose, 0.0f).position, kicked.position);
  }
}

}  // namespace
}  // namespace platform
