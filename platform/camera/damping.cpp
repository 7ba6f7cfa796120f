#include "platform/camera/damping.h"

#include <cmath>

namespace platform {

namespace {
// ln(0.01): what is left of a jump after one damping time.
constexpr float LOG_RESIDUAL = -4.60517019f;
}  // namespace

float DampFraction(float dampingSeconds, float deltaSeconds) {
  if (!(dampingSeconds > 0.0f)) return 1.0f;
  if (!(deltaSeconds > 0.0f)) return 0.0f;
  return 1.0f - std::exp(LOG_RESIDUAL * deltaSeconds / dampingSeconds);
}

}  // namespace platform
