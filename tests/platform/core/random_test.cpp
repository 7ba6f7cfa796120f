/*
 * Checks that a seeded generator repeats its sequence, keeps its ranges and spreads its values
 * evenly. The seeds are fixed, so the statistical checks give the same outcome on each run.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace platform {
namespace {

// Takes the generator by value, so drawing leaves the caller's generator where it was.
std::vector<std::uint32_t> Draw(Random random, int count) {
  std::vector<std::uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.NextUInt());
  return values;
}

TEST(Random, SameSeedSameSequenceDifferentSeedOther) {
  EXPECT_EQ(Draw(Random(42), 100), Draw(Random(42), 100));
  EXPECT_NE(Draw(Random(42), 100), Draw(Random(43), 100));
  Random random(7);
  const auto first = Draw(random, 10);
  // Draw worked on a copy, so this call is what moves the generator away from its start and gives
  // Reset something to undo.
  random.NextUInt();
  random.Reset(7);
  EXPECT_EQ(Draw(random, 10), first);
  EXPECT_EQ(random.Seed(), 7u);
}

TEST(Random, SequenceIsStableAcrossRuns) {
  // Replays and golden runs depend on these exact numbers: a change here breaks stored results.
  Random random(1);
  EXPECT_EQ(random.NextUInt(), 1412771199u);
  // This draw follows the one above on the same generator, so their order is part of the expected
  // numbers.
  EXPECT_EQ(random.Range(0, 1000), 446);
}

TEST(Random, FloatRangesStayInBounds) {
  Random random(3);
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float r = random.Range(-2.5f, 4.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 4.0f);
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
  Random random(5);
  std::array<int, 10> counts{};
  for (int i = 0; i < 10000; ++i) {
    const int v = random.Range(0, 10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    ++counts[static_cast<std::size_t>(v)];
  }
  // 10000 draws over ten values average 1000 each; 150 is about five standard deviations.
  for (int c : counts) EXPECT_NEAR(c, 1000, 150);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    // The upper bound is excluded for negative ranges too, so -1 must not appear.
    const int v = random.Range(-3, -1);
    EXPECT_TRUE(v == -3 || v == -2);
  }
  // The full int span does not overflow.
  random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

TEST(Random, SpherePoints) {
  Random random(9);
  Vec3 sum(0.0f);
  for (int i = 0; i < 5000; ++i) {
    const Vec3 inside = random.InsideUnitSphere();
    // The small margin allows for rounding in the length of a point close to the surface.
    ASSERT_LE(glm::length(inside), 1.0f + 1e-6f);
    const Vec3 on = random.OnUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    sum += on;
    ASSERT_LE(glm::length(random.InsideUnitCircle()), 1.0f + 1e-6f);
  }
  // Evenly spread: no direction is favoured.
  EXPECT_LT(glm::length(sum / 5000.0f), 0.05f);
}

TEST(Random, DefaultCanBeReseeded) {
  Random::Default().Reset(11);
  const auto a = Draw(Random::Default(), 5);
  Random::Default().Reset(11);
  EXPECT_EQ(Draw(Random::Default(), 5), a);
}

}  // namespace
}  // namespace platform
