/*
 * Times the bot's taps on the finish ramp by playing jumps forward frame by frame. JumpNow
 * compares a jump started now with later starts, each simulated by StepsClearedByJump, which asks
 * StageAt for the ground and JumpHeightAt for the height. Nothing is kept between calls.
 */
#include "game/autoplay/finish_jumps.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float PI_F = 3.14159265f;
// The root stands this far above a stage's top.
constexpr float CLEARANCE = 0.01f;
constexpr int LOOK_AHEAD_FRAMES_MAX = 120;

// The easing puts the top early: with 0.5 s and peak 1.5 it comes near 0.146 s, and at 0.25 s the
// phase is 0.75 and the height about 1.06.
float JumpHeightAt(const JumpShape& jump, float seconds) {
  const float x = std::clamp(seconds / jump.seconds, 0.0f, 1.0f);
  return std::sin(PI_F * x * (2.0f - x)) * jump.peak;
}

}  // namespace

// Scans from the highest stage down, so the extents must shrink with the index: with {10, 6, 3}, 5
// left gives stage 1 and 12 left falls back to 0.
int StageAt(std::span<const float> extents, float remaining) {
  for (int i = static_cast<int>(extents.size()) - 1; i >= 0; --i) {
    if (remaining <= extents[static_cast<std::size_t>(i)]) return i;
  }
  return 0;
}

int StepsClearedByJump(const RampView& ramp, const JumpShape& jump, int delayFrames, float margin) {
  if (ramp.speed <= 0.0f || jump.seconds <= 0.0f || ramp.extents.empty()) return 0;
  const float step = ramp.speed * ramp.frameSeconds;
  const float startRemaining = ramp.remaining - step * static_cast<float>(delayFrames);
  const int startStage = StageAt(ramp.extents, startRemaining);
  const float base = ramp.stageHeight * static_cast<float>(startStage);
  int stage = startStage;
  int cleared = 0;
  const int frames = static_cast<int>(std::ceil(jump.seconds / ramp.frameSeconds));
  for (int k = 1; k <= frames; ++k) {
    const float remaining = startRemaining - step * static_cast<float>(k);
    const int now = StageAt(ramp.extents, remaining);
    const float height = base + JumpHeightAt(jump, ramp.frameSeconds * static_cast<float>(k));
    const float target = ramp.stageHeight * static_cast<float>(now) + CLEARANCE;
    if (now != stage) {
      // From stage 0, a first step of 0.5 needs a height of 0.55 with the default margin.
      if (height < target + margin) break;
      cleared += now - stage;
      stage = now;
    } else if (height < target) {
      break;
    }
  }
  return cleared;
}

bool JumpNow(const RampView& ramp, const JumpShape& jump) {
  const int now = StepsClearedByJump(ramp, jump, 0);
  if (now == 0) return false;
  const int stage = StageAt(ramp.extents, ramp.remaining);
  const float step = ramp.speed * ramp.frameSeconds;
  for (int delay = 1; delay < LOOK_AHEAD_FRAMES_MAX; ++delay) {
    const float later = ramp.remaining - step * static_cast<float>(delay);
    if (StageAt(ramp.extents, later) != stage) break;
    // Strictly more: on a tie the earlier tap wins.
    if (StepsClearedByJump(ramp, jump, delay) > now) return false;
  }
  return true;
}

}  // namespace game
