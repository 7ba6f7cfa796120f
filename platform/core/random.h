#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace platform {

// A seeded pseudo-random generator (PCG32): the same seed gives the same numbers on every run and
// machine. Cheap to copy; each owner that needs its own stream keeps its own.
class Random {
 public:
  static constexpr std::uint64_t DEFAULT_SEED = 0x5eed'51a1'e11eULL;

  explicit Random(std::uint64_t seed = DEFAULT_SEED) { Reset(seed); }

  // The generator that the game draws from; the start-up code reseeds it (the `--seed` flag).
  static Random& Default();

  void Reset(std::uint64_t seed);
  std::uint64_t Seed() const { return _seed; }

  std::uint32_t NextUInt();
  // Uniform in [0, 1], both ends included.
  float Value();
  // Uniform in [min, max]; the bounds may come in either order.
  float Range(float min, float max);
  // Uniform integer in [min, max): max is excluded; returns min when max <= min.
  int Range(int min, int max);
  // Uniform inside (or on) the unit sphere, and on its surface.
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();

 private:
  std::uint64_t _state = 0;
  std::uint64_t _seed = 0;
};

}  // namespace platform
