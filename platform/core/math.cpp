/*
 * Moves a value towards a target, either by a bounded straight step or by a damped spring. The two
 * SmoothDamp overloads run the same formula; the vector one limits and tests by length and
 * direction instead of by sign. Velocity is read and rewritten on each step, so the caller must
 * keep one per smoothed value.
 */
#include "platform/core/math.h"

namespace platform {

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 delta = target - current;
  const float distance = glm::length(delta);
  // The zero test matters when maxDistance is negative: without it, equal points would divide by
  // zero below.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaSeconds,
                 float maxSpeed) {
  // Returns before velocity is touched, so a paused frame keeps the motion intact.
  if (deltaSeconds <= 0.0f) return current;
  // A second-order critically damped spring, integrated exactly for constant target (the
  // exponential is replaced by a cheap rational approximation good to about 0.1%).
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaSeconds;
  // Stands in for exp(-x): smoothTime 0.2 and a 0.1 s step give omega 10, x = 1 and decay 1 /
  // 2.715, about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  // Caps speed by shortening the gap the spring sees: maxSpeed 10 and smoothTime 0.5 make a target
  // 20 away count as 5 away.
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float clampedTarget = current - change;
  const float temp = (velocity + omega * change) * deltaSeconds;
  velocity = (velocity - omega * temp) * decay;
  float output = clampedTarget + (change + temp) * decay;
  // Never overshoot the real target.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaSeconds, float maxSpeed) {
  if (deltaSeconds <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaSeconds;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  const float changeLength = glm::length(change);
  // Scales the whole vector, because clamping each axis would bend the path.
  if (changeLength > maxChange) change *= maxChange / changeLength;
  const Vec3 clampedTarget = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaSeconds;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = clampedTarget + (change + temp) * decay;
  // Positive when output lies past the target along the direction of travel.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Vec3(0.0f);
  }
  return output;
}

}  // namespace platform
