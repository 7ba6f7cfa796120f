#pragma once

namespace platform {

// The fraction of the remaining way that a damped value covers in `deltaSeconds`, such that it
// covers 99% of a jump in `dampingSeconds` whatever the frame rate. Damping of 0 or less snaps
// (1); no time passing (a paused clock) moves nothing (0).
float DampFraction(float dampingSeconds, float deltaSeconds);

}  // namespace platform
