#pragma once

#include "platform/core/math.h"

namespace game {

// The local axis a moving barrier turns about. The order (y first) is the one level files and
// saved values use.
enum class BarrierAxis { y = 0, x = 1, z = 2 };

inline platform::Vec3 AxisVector(BarrierAxis axis) {
  switch (axis) {
    case BarrierAxis::x:
      return platform::VEC3_RIGHT;
    case BarrierAxis::z:
      return platform::VEC3_FORWARD;
    case BarrierAxis::y:
      break;
  }
  return platform::VEC3_UP;
}

}  // namespace game
