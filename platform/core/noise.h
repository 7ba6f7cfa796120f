#pragma once

namespace platform {

// Smooth 2-D gradient noise in [0, 1]; the same coordinates always give the same value. Repeats
// every 256 units on each axis, and is 0.5 at every integer lattice point.
float PerlinNoise(float x, float y);

}  // namespace platform
