#include "platform/core/clock.h"

#include <algorithm>

namespace platform {

int Clock::BeginFrame(double realSeconds) {
  realSeconds = std::max(0.0, realSeconds);
  ++_frameCount;
  _realTime += realSeconds;
  _unscaledDeltaTime = static_cast<float>(realSeconds);
  const double delta = Paused() ? 0.0 : realSeconds * _timeScale;
  _deltaTime = static_cast<float>(delta);
  _time += delta;
  _accumulator += delta;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting into an extra or a missing step.
  constexpr double EPSILON = 1e-9;
  while (_accumulator + EPSILON >= FIXED_STEP && steps < MAX_STEPS_PER_FRAME) {
    _accumulator -= FIXED_STEP;
    ++steps;
  }
  // Time that the step cap dropped is forgotten, not owed to later frames.
  if (steps == MAX_STEPS_PER_FRAME) _accumulator = std::min(_accumulator, double{FIXED_STEP});
  _accumulator = std::max(0.0, _accumulator);
  return steps;
}

void Clock::BeginPhysicsStep() {
  _fixedTime += FIXED_STEP;
  _inStep = true;
}

void Clock::EndPhysicsStep() { _inStep = false; }

}  // namespace platform
