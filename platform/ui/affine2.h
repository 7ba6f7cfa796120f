#pragma once

#include <cmath>

#include "platform/core/math.h"

namespace platform {

// A 2-D affine map p → x·p.x + y·p.y + t (the columns of a 2×3 matrix). Canvas space runs +y
// down, like the screen.
struct Affine2 {
  Vec2 x{1.0f, 0.0f};
  Vec2 y{0.0f, 1.0f};
  Vec2 t{0.0f, 0.0f};

  static Affine2 Translation(Vec2 offset) { return {{1.0f, 0.0f}, {0.0f, 1.0f}, offset}; }
  static Affine2 Scale(Vec2 scale) { return {{scale.x, 0.0f}, {0.0f, scale.y}, {0.0f, 0.0f}}; }
  // Positive degrees turn counter-clockwise as seen on the screen (+y down).
  static Affine2 Rotation(float degrees) {
    const float c = std::cos(degrees * DEG_TO_RAD);
    const float s = std::sin(degrees * DEG_TO_RAD);
    return {{c, -s}, {s, c}, {0.0f, 0.0f}};
  }

  Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + t; }
  Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }

  friend Affine2 operator*(const Affine2& a, const Affine2& b) {
    return {a.ApplyVector(b.x), a.ApplyVector(b.y), a.Apply(b.t)};
  }

  // The inverse map; a degenerate map (zero scale) gives a map that sends everything to the
  // origin, so a collapsed element is never hit.
  Affine2 Inverse() const {
    const float det = x.x * y.y - y.x * x.y;
    if (std::abs(det) < 1e-12f) return {{0.0f, 0.0f}, {0.0f, 0.0f}, {1e30f, 1e30f}};
    const float inv = 1.0f / det;
    const Vec2 ix{y.y * inv, -x.y * inv};
    const Vec2 iy{-y.x * inv, x.x * inv};
    return {ix, iy, -(ix * t.x + iy * t.y)};
  }
};

}  // namespace platform
