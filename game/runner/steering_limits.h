#pragma once

#include "platform/core/math.h"

namespace game {

// The steer vector's bounds for a body of `height`: lo = minHeight / 2 is the shortest (and the
// lowest) half-length, hi = height × stretchScale / 2 the longest.
struct SteeringLimits {
  float lo = 0.0f;
  float hi = 0.0f;
};
SteeringLimits SteeringLimitsFor(float height, float minHeight, float stretchScale);

// Holds a steer vector (x sideways, y up; its length is half the body's steered length) within
// the limits: y at least lo, length within [lo, hi], and a lean from straight up of at most
// 90° × (length − lo) / (hi − lo), so a body at its shortest stands straight and one at full
// stretch may bend to the horizontal. When hi is not above lo (a body cut short with little
// stretch) the body stands straight at length lo. Always finite.
platform::Vec2 ClampHeadPositionVector(platform::Vec2 vector, const SteeringLimits& limits);

}  // namespace game
