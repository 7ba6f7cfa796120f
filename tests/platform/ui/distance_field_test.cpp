#include "platform/ui/distance_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {
namespace {

constexpr int SIZE = 24;
constexpr float SPREAD = 3.0f;

// A square of full coverage from 8 to 15 (inclusive) on both axes, with an anti-aliased half-
// covered column to its right.
std::vector<std::uint8_t> Square() {
  std::vector<std::uint8_t> coverage(GridIndex(0, SIZE, SIZE), 0);
  for (int y = 8; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) coverage[GridIndex(x, y, SIZE)] = 255;
    coverage[GridIndex(16, y, SIZE)] = 128;
  }
  return coverage;
}

TEST(DistanceField, IsHalfOnTheEdgeFullDeepInsideAndEmptyFarOutside) {
  const std::vector<std::uint8_t> field = DistanceField(Square(), SIZE, SIZE, SPREAD);
  ASSERT_EQ(field.size(), static_cast<std::size_t>(SIZE * SIZE));
  auto at = [&](int x, int y) { return static_cast<int>(field[GridIndex(x, y, SIZE)]); };
  EXPECT_EQ(at(12, 12), 255) << "the middle is more than the spread inside";
  EXPECT_EQ(at(0, 0), 0) << "the corner is more than the spread outside";
  EXPECT_NEAR(at(16, 12), 128, 2) << "a half-covered pixel holds the edge";
  // One pixel on either side of the left edge (between columns 7 and 8).
  auto value = [](float pixels) { return 255.0f * DistanceFieldValue(pixels, SPREAD); };
  EXPECT_NEAR(at(8, 12), value(-0.5f), 1.0f);
  EXPECT_NEAR(at(7, 12), value(0.5f), 1.0f);
  EXPECT_NEAR(at(5, 12), value(2.5f), 1.0f);
  // It falls steadily outward, so a lower cut is an outline of even width.
  for (int x = 4; x < 12; ++x) EXPECT_LE(at(x, 12), at(x + 1, 12)) << "column " << x;
  for (int y = 4; y < 12; ++y) EXPECT_LE(at(12, y), at(12, y + 1)) << "row " << y;
}

TEST(DistanceField, AnEmptyOrMismatchedBitmapGivesAnEmptyField) {
  EXPECT_TRUE(DistanceField({}, 0, 0, SPREAD).empty());
  const std::vector<std::uint8_t> wrong(10, 255);
  EXPECT_EQ(DistanceField(wrong, 4, 4, SPREAD), std::vector<std::uint8_t>(10, 0));
}

TEST(DistanceField, ValuesMapDistancesOntoZeroToOne) {
  EXPECT_FLOAT_EQ(DistanceFieldValue(0.0f, SPREAD), 0.5f);
  EXPECT_FLOAT_EQ(DistanceFieldValue(SPREAD, SPREAD), 0.0f);
  EXPECT_FLOAT_EQ(DistanceFieldValue(-SPREAD, SPREAD), 1.0f);
  EXPECT_FLOAT_EQ(DistanceFieldValue(100.0f, SPREAD), 0.0f);
}

}  // namespace
}  // namespace platform
