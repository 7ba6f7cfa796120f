#include "platform/ui/distance_field.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/core/math.h"

namespace platform {

namespace {

constexpr float FAR = 1e20f;

// Scratch space for one line of up to `longest` pixels, kept across lines.
struct LineScratch {
  explicit LineScratch(int longest)
      : line(static_cast<std::size_t>(longest)),
        result(static_cast<std::size_t>(longest)),
        lifted(static_cast<std::size_t>(longest)),
        hull(static_cast<std::size_t>(longest)),
        bounds(static_cast<std::size_t>(longest) + 1),
        inverse(2 * static_cast<std::size_t>(longest) + 1) {
    // 1 / (2 (q - p)) for every gap, so the envelope needs no division.
    for (std::size_t i = 1; i < inverse.size(); ++i) inverse[i] = 1.0f / static_cast<float>(i);
  }
  std::vector<float> line, result, lifted;
  std::vector<int> hull;
  std::vector<float> bounds, inverse;
};

// Exact squared distances along one line (`scratch.line`, n pixels) to its nearest zero, into
// `out` (Felzenszwalb and Huttenlocher's lower envelope of parabolas).
void SquaredDistances1D(LineScratch& scratch, int n, float* out) {
  const float* f = scratch.line.data();
  float* lifted = scratch.lifted.data();
  int* hull = scratch.hull.data();
  float* bounds = scratch.bounds.data();
  for (int q = 0; q < n; ++q) lifted[q] = f[q] + static_cast<float>(q * q);
  const float* inverse = scratch.inverse.data();
  // Where the parabolas of q and p cross.
  auto crossing = [&](int q, int p) {
    return (lifted[q] - lifted[p]) * inverse[static_cast<std::ptrdiff_t>(q - p) * 2];
  };
  int k = 0;
  hull[0] = 0;
  bounds[0] = -FAR;
  bounds[1] = FAR;
  for (int q = 1; q < n; ++q) {
    float s = crossing(q, hull[k]);
    while (k > 0 && s <= bounds[k]) {
      --k;
      s = crossing(q, hull[k]);
    }
    ++k;
    hull[k] = q;
    bounds[k] = s;
    bounds[k + 1] = FAR;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (bounds[k + 1] < static_cast<float>(q)) ++k;
    const int p = hull[k];
    out[q] = static_cast<float>((q - p) * (q - p)) + f[p];
  }
}

// Squared distance from each pixel centre to the nearest pixel where `isFeature` holds.
template <typename IsFeature>
std::vector<float> SquaredDistances(int width, int height, IsFeature isFeature) {
  std::vector<float> grid(GridIndex(0, height, width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) grid[GridIndex(x, y, width)] = isFeature(x, y) ? 0.0f : FAR;
  }
  LineScratch scratch(std::max(width, height));
  for (int x = 0; x < width; ++x) {
    bool any = false;
    for (int y = 0; y < height; ++y) {
      scratch.line[y] = grid[GridIndex(x, y, width)];
      any = any || scratch.line[y] == 0.0f;
    }
    // A column with no feature stays out of reach; the row pass brings the distance in.
    if (!any) continue;
    SquaredDistances1D(scratch, height, scratch.result.data());
    for (int y = 0; y < height; ++y) grid[GridIndex(x, y, width)] = scratch.result[y];
  }
  for (int y = 0; y < height; ++y) {
    float* row = grid.data() + GridIndex(0, y, width);
    std::copy(row, row + width, scratch.line.begin());
    SquaredDistances1D(scratch, width, row);
  }
  return grid;
}

}  // namespace

float DistanceFieldValue(float pixels, float spread) {
  return Clamp01(0.5f - pixels / (2.0f * spread));
}

std::vector<std::uint8_t> DistanceField(const std::vector<std::uint8_t>& coverage, int width,
                                        int height, float spread) {
  std::vector<std::uint8_t> field(coverage.size(), 0);
  if (width <= 0 || height <= 0 || coverage.size() != GridIndex(0, height, width)) return field;
  auto inside = [&](int x, int y) { return coverage[GridIndex(x, y, width)] >= 128; };
  const std::vector<float> toInside = SquaredDistances(width, height, inside);
  const std::vector<float> toOutside =
      SquaredDistances(width, height, [&](int x, int y) { return !inside(x, y); });
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = GridIndex(x, y, width);
      const float c = static_cast<float>(coverage[i]) / 255.0f;
      float pixels = 0.0f;
      if (c > 0.0f && c < 1.0f) {
        // A partly covered pixel holds the edge: its coverage says how far across it lies.
        pixels = 0.5f - c;
      } else if (inside(x, y)) {
        pixels = toOutside[i] >= FAR ? -spread : -(std::sqrt(toOutside[i]) - 0.5f);
      } else {
        pixels = toInside[i] >= FAR ? spread : std::sqrt(toInside[i]) - 0.5f;
      }
      field[i] =
          static_cast<std::uint8_t>(std::lround(255.0f * DistanceFieldValue(pixels, spread)));
    }
  }
  return field;
}

}  // namespace platform
