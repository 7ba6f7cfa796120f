#include "game/body/squash_bounce.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace game {

namespace {

constexpr float AMPLITUDE = 0.22f;     // the first bulge, as a fraction of the resting width
constexpr float FREQUENCY = 3.2f;      // wobbles per second
constexpr float DECAY_SECONDS = 0.2f;  // the wobble falls to 1/e in this time
constexpr float WAVE_DELAY = 0.12f;    // seconds the wave takes from root to top

}  // namespace

float SquashBounce(float seconds, float fraction) {
  const float t = seconds - WAVE_DELAY * std::clamp(fraction, 0.0f, 1.0f);
  const float length = SQUASH_BOUNCE_SECONDS - WAVE_DELAY;
  if (!(t > 0.0f) || t >= length) return 0.0f;
  // Faded out over its last part, so that it ends at rest instead of snapping there.
  const float fadeFrom = 0.6f * length;
  const float x = std::clamp((t - fadeFrom) / (length - fadeFrom), 0.0f, 1.0f);
  const float fade = 1.0f - x * x * (3.0f - 2.0f * x);
  return AMPLITUDE * std::exp(-t / DECAY_SECONDS) * std::sin(2.0f * platform::PI * FREQUENCY * t) *
         fade;
}

}  // namespace game
