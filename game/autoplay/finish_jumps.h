#pragma once

#include <span>

namespace game {

// The finish ramp as the bot sees it: stage i lies under the runner while the ramp still ahead is
// at most extents[i] (the lowest stage first); each stage stands `stageHeight` above the one below.
struct RampView {
  std::span<const float> extents;
  float stageHeight = 0.5f;
  float remaining = 0.0f;  // ramp still ahead of the runner
  float speed = 0.0f;      // along the ramp, per second
  float frameSeconds = 1.0f / 60.0f;
};

// A finish jump: half a sine of `peak` over `seconds`, its phase eased out-quad.
struct JumpShape {
  float seconds = 0.5f;
  float peak = 1.5f;
};

// The stage under the runner with `remaining` ramp still ahead.
int StageAt(std::span<const float> extents, float remaining);

// How many steps a jump started `delayFrames` frames from now flies over before it comes down
// (a step met below its stage's top costs height, so the count stops there). A step counts only
// when the jump is `margin` above it, so a late frame does not turn a clear into a cut.
int StepsClearedByJump(const RampView& ramp, const JumpShape& jump, int delayFrames,
                       float margin = 0.04f);

// Whether to tap now: a jump now clears a step, and no later start before the next step clears
// more. Waiting past the next step would pay for it, so the look ahead ends there.
bool JumpNow(const RampView& ramp, const JumpShape& jump);

}  // namespace game
