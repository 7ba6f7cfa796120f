#include "platform/core/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/random.h"

namespace platform {

namespace {

// A fixed shuffle of 0..255, doubled so that corner hashes need no wrap.
const std::array<std::uint8_t, 512>& Permutation() {
  static const std::array<std::uint8_t, 512> TABLE = [] {
    std::array<std::uint8_t, 512> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
    Random random(0x9e3779b97f4a7c15ULL);
    for (int i = 255; i > 0; --i) {
      const int j = random.Range(0, i + 1);
      std::swap(t[i], t[j]);
    }
    for (int i = 0; i < 256; ++i) t[256 + i] = t[i];
    return t;
  }();
  return TABLE;
}

// Quintic fade: zero first and second derivatives at the lattice, so the noise is smooth there.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product with one of eight gradients: the four diagonals and the four axes.
float Gradient(std::uint8_t hash, float x, float y) {
  switch (hash & 7u) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const auto& p = Permutation();
  const float floorX = std::floor(x);
  const float floorY = std::floor(y);
  // fmod first: any finite float then fits an int, and the lattice repeats every 256 anyway.
  const int cellX = static_cast<int>(std::fmod(floorX, 256.0f)) & 255;
  const int cellY = static_cast<int>(std::fmod(floorY, 256.0f)) & 255;
  const float fx = x - floorX;
  const float fy = y - floorY;
  const float u = Fade(fx);
  const float v = Fade(fy);
  const int a = p[cellX] + cellY;
  const int b = p[cellX + 1] + cellY;
  const float n =
      Mix(Mix(Gradient(p[a], fx, fy), Gradient(p[b], fx - 1.0f, fy), u),
          Mix(Gradient(p[a + 1], fx, fy - 1.0f), Gradient(p[b + 1], fx - 1.0f, fy - 1.0f), u), v);
  // With these gradients |n| <= 1, so this lands in [0, 1].
  const float value = 0.5f * (n + 1.0f);
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace platform
