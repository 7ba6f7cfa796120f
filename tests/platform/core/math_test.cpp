/*
 * Checks the scalar, vector, angle and rotation helpers against values worked out by hand, mostly
 * at the points where they stop, wrap or clamp. The smoothing tests run a helper frame by frame
 * and feed its result and velocity back in.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include "platform/core/rotation.h"

namespace platform {
namespace {

TEST(MathExtras, MoveTowardsStopsOnTarget) {
  EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  // The target is 5 away, so a step of 2.5 covers half of it: (1.5, 2, 0).
  const Vec3 v = MoveTowards(Vec3(0.0f), Vec3(3.0f, 4.0f, 0.0f), 2.5f);
  EXPECT_NEAR(v.x, 1.5f, 1e-6f);
  EXPECT_NEAR(v.y, 2.0f, 1e-6f);
  // Start and target coincide, so there is no direction to normalise; the result must still be
  // exact.
  EXPECT_EQ(MoveTowards(Vec3(1.0f), Vec3(1.0f), 1.0f), Vec3(1.0f));
}

struct WrapCase {
  float t, length, repeat, pingPong;
};

TEST(MathExtras, RepeatAndPingPong) {
  // With length 2, Repeat has a period of 2 and PingPong one of 4. For t = -0.5 Repeat wraps to
  // 1.5, while PingPong mirrors to 0.5.
  const WrapCase cases[] = {
      {0.5f, 2.0f, 0.5f, 0.5f},  {2.5f, 2.0f, 0.5f, 1.5f}, {3.5f, 2.0f, 1.5f, 0.5f},
      {-0.5f, 2.0f, 1.5f, 0.5f}, {4.0f, 2.0f, 0.0f, 0.0f}, {6.0f, 2.0f, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-6f) << c.t;
    EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-6f) << c.t;
  }
  // A zero length leaves no interval to wrap into, and the result is 0 rather than NaN.
  EXPECT_EQ(Repeat(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(PingPong(3.0f, 0.0f), 0.0f);
}

struct AngleCase {
  float a, b, delta;
};

TEST(MathExtras, DeltaAngleIsShortestSigned) {
  // From 350 to 10 the plain difference is -340, and adding a full turn gives 20. From -90 to 540
  // it is 630, which two turns less make -90.
  const AngleCase cases[] = {{10, 30, 20},   {30, 10, -20}, {350, 10, 20},
                             {10, 350, -20}, {0, 720, 0},   {-90, 540, -90}};
  for (const auto& c : cases) EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << c.b;
  // The result is not wrapped: 350 + 0.5 * 20 stays 360. The next line shows that a factor above 1
  // is clamped.
  EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
}

TEST(MathExtras, SmoothDampReachesTargetWithoutOvershoot) {
  float value = 0.0f;
  float velocity = 0.0f;
  float previous = value;
  for (int i = 0; i < 120; ++i) {
    // The velocity is kept between calls, so each smoothed value needs a variable of its own that
    // lives as long as the motion.
    value = SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_GE(value, previous);
    ASSERT_LE(value, 10.0f);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 0.05f);
  // Capped speed: a second at most 2 units per second gets no further than 2.
  float capped = 0.0f;
  float cappedVelocity = 0.0f;
  for (int i = 0; i < 60; ++i)
    capped = SmoothDamp(capped, 100.0f, cappedVelocity, 0.1f, 1.0f / 60.0f, 2.0f);
  EXPECT_LE(capped, 2.01f);
  // No time passing changes nothing.
  EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.3f, 0.0f), 1.0f);

  Vec3 v(0.0f);
  Vec3 vVelocity(0.0f);
  for (int i = 0; i < 120; ++i)
    v = SmoothDamp(v, Vec3(0.0f, 3.0f, 4.0f), vVelocity, 0.3f, 1.0f / 60.0f);
  EXPECT_NEAR(glm::length(v - Vec3(0.0f, 3.0f, 4.0f)), 0.0f, 0.05f);
}

TEST(MathExtras, SlerpAndRotateTowards) {
  const Quat a = QuatIdentity();
  const Quat b = Euler(0.0f, 90.0f, 0.0f);
  EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(Slerp(a, b, 2.0f), b), 0.0f, 0.05f);
  // Unclamped, 1.5 times the 90 degree turn carries on to 135.
  EXPECT_NEAR(Angle(SlerpUnclamped(a, b, 1.5f), Euler(0.0f, 135.0f, 0.0f)), 0.0f, 0.05f);
  // Short way round: 350 degrees of yaw is 10 degrees the other way.
  EXPECT_NEAR(Angle(Slerp(a, Euler(0.0f, 350.0f, 0.0f), 0.5f), Euler(0.0f, -5.0f, 0.0f)), 0.0f,
              0.05f);

  EXPECT_NEAR(Angle(RotateTowards(a, b, 30.0f), Euler(0.0f, 30.0f, 0.0f)), 0.0f, 0.05f);
  // The ends are 90 degrees apart, so a step of 120 must stop at b.
  EXPECT_NEAR(Angle(RotateTowards(a, b, 120.0f), b), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(RotateTowards(b, b, 5.0f), b), 0.0f, 0.05f);
}

TEST(MathExtras, NlerpGoesTheShortWayAndStaysAUnitRotation) {
  const Quat a = QuatIdentity();
  const Quat b = Euler(0.0f, 90.0f, 0.0f);
  // Halfway by components is halfway by angle (the two ends are symmetric about it).
  EXPECT_NEAR(Angle(Nlerp(a, b, 0.5f), Euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.05f);
  // Blending the components alone would give a length of about 0.94 here, so this fails if the
  // result is not normalised.
  EXPECT_NEAR(glm::length(Nlerp(a, b, 0.3f)), 1.0f, 1e-5f);
  EXPECT_NEAR(Angle(Nlerp(a, b, 3.0f), b), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(Nlerp(a, b, -1.0f), a), 0.0f, 0.05f);
  // -b is b: the turn is still the 90 degrees, not the 270 the other way.
  EXPECT_NEAR(Angle(Nlerp(a, -b, 0.5f), Euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.05f);
}

}  // namespace
}  // namespace platform
