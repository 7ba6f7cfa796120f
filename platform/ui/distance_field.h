#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Turns a coverage bitmap (0 outside, 255 inside, anti-aliased edges; rows top to bottom) into a
// signed distance field of the same size: 128 on the shape's edge, 255 at `spread` pixels or more
// inside it and 0 at `spread` or more outside. Sampled with linear filtering and cut at a
// threshold, such a field keeps sharp, round edges at any magnification, and a lower threshold
// draws an outline of even width in one pass.
std::vector<std::uint8_t> DistanceField(const std::vector<std::uint8_t>& coverage, int width,
                                        int height, float spread);

// The field's value (0 to 1) at `pixels` outside the edge (inside for a negative distance).
float DistanceFieldValue(float pixels, float spread);

}  // namespace platform
