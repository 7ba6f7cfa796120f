#pragma once

#include <cstdint>

namespace tools::sound {

// SplitMix64: the same seed gives the same numbers with every compiler and standard library
// (std::uniform_real_distribution does not promise that), so a preset renders the same samples
// on every machine.
class SoundRandom {
 public:
  explicit SoundRandom(std::uint64_t seed) : _state(seed) {}

  std::uint64_t NextBits() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }
  double Between(double min, double max) { return min + (max - min) * Unit(); }

 private:
  std::uint64_t _state;
};

// One stream per (seed, variant): variants of a sound do not share their first numbers.
inline std::uint64_t VariantSeed(std::uint64_t seed, int variant) {
  SoundRandom mix(seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(variant + 1)));
  return mix.NextBits();
}

}  // namespace tools::sound
