/*
 * Checks a two-dimensional noise function for its range, smoothness, repetition and behaviour on
 * extreme input. The samples come from fixed grids and lines, so a failure can be reproduced.
 */
#include "platform/core/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

TEST(PerlinNoise, StaysInUnitRangeAndUsesIt) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 300; ++j) {
      // The offsets make the grid run from negative to positive coordinates, x from -20 to about
      // 31.7.
      const float v = PerlinNoise(i * 0.173f - 20.0f, j * 0.219f - 30.0f);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  }
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
}

TEST(PerlinNoise, IsContinuous) {
  // Neighbouring samples differ by no more than the slope bound allows, across cell edges too.
  constexpr float STEP = 1e-3f;
  for (int i = 0; i < 4000; ++i) {
    const float x = i * 0.0137f - 3.0f;
    const float y = 2.0f + i * 0.0071f;
    // Less than 0.01 over a step of 0.001 allows a slope of up to ten; a larger jump at a cell
    // edge would fail.
    EXPECT_LT(std::abs(PerlinNoise(x + STEP, y) - PerlinNoise(x, y)), 0.01f) << x << "," << y;
    EXPECT_LT(std::abs(PerlinNoise(x, y + STEP) - PerlinNoise(x, y)), 0.01f) << x << "," << y;
  }
}

TEST(PerlinNoise, DeterministicHalfOnLatticeAndRepeats) {
  EXPECT_EQ(PerlinNoise(1.37f, 8.5f), PerlinNoise(1.37f, 8.5f));
  EXPECT_FLOAT_EQ(PerlinNoise(3.0f, 7.0f), 0.5f);
  // The pattern repeats after 256 units along x.
  EXPECT_NEAR(PerlinNoise(1.25f, 3.5f), PerlinNoise(1.25f + 256.0f, 3.5f), 1e-4f);
  // Along an integer row (how the coin wobble samples it) the noise still varies.
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    const float v = PerlinNoise(i * 0.1f, 42.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GT(highest - lowest, 0.2f);
}

TEST(PerlinNoise, ExtremeInputsGiveAValue) {
  const float inf = std::numeric_limits<float>::infinity();
  // NaN and infinity lie in no lattice cell, so the middle value is expected.
  EXPECT_EQ(PerlinNoise(std::nanf(""), 1.0f), 0.5f);
  EXPECT_EQ(PerlinNoise(inf, -inf), 0.5f);
  // This is finite but far beyond the range of an integer cell index; only the bounds are checked.
  const float far = PerlinNoise(1e30f, -1e30f);
  EXPECT_GE(far, 0.0f);
  EXPECT_LE(far, 1.0f);
}

}  // namespace
}  // namespace platform
