#include "game/runner/steering_limits.h"

#include <cmath>

namespace game {

SteeringLimits SteeringLimitsFor(float height, float minHeight, float stretchScale) {
  SteeringLimits limits;
  limits.lo = std::isfinite(minHeight) ? std::max(minHeight * 0.5f, 0.0f) : 0.0f;
  const float hi = height * stretchScale * 0.5f;
  // Crossed bounds would make the clamp meaningless and the lean fraction divide by zero.
  limits.hi = std::isfinite(hi) ? std::max(hi, limits.lo) : limits.lo;
  return limits;
}

platform::Vec2 ClampHeadPositionVector(platform::Vec2 vector, const SteeringLimits& limits) {
  const float lo = limits.lo;
  const float hi = std::max(limits.hi, lo);
  if (!std::isfinite(vector.x) || !std::isfinite(vector.y)) return {0.0f, lo};
  if (vector.y < lo) vector.y = lo;
  const float length = glm::length(vector);
  const float clampedLength = platform::Clamp(length, lo, hi);
  // A zero vector (possible only when lo is 0) has no direction: it stands straight.
  float theta = 0.0f;
  if (length > 1e-6f) {
    theta = std::acos(platform::Clamp(vector.y / length, -1.0f, 1.0f)) * platform::RAD_TO_DEG;
    if (vector.x < 0.0f) theta = -theta;
  }
  const float span = hi - lo;
  const float lean = span > 1e-6f ? platform::Clamp01((clampedLength - lo) / span) : 0.0f;
  const float limit = 90.0f * lean;
  theta = platform::Clamp(theta, -limit, limit) * platform::DEG_TO_RAD;
  return clampedLength * platform::Vec2(std::sin(theta), std::cos(theta));
}

}  // namespace game
