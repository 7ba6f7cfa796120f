#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/path/curve.h"

namespace platform::testing_path {

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

inline ControlPoint At(const Vec3& position, float size = 1.0f, Color color = Color::White()) {
  ControlPoint p;
  p.position = position;
  p.size = size;
  p.color = color;
  return p;
}

// Evenly spaced points from `from` to `to`.
inline std::vector<ControlPoint> Line(const Vec3& from, const Vec3& to, int count) {
  std::vector<ControlPoint> points;
  for (int i = 0; i < count; ++i) {
    points.push_back(At(Lerp(from, to, static_cast<float>(i) / static_cast<float>(count - 1))));
  }
  return points;
}

// `count` points on a circle of `radius` about the origin in the ground plane (y = 0),
// counter-clockwise seen from above, starting on +x. For a closed curve.
inline std::vector<ControlPoint> Circle(float radius, int count) {
  std::vector<ControlPoint> points;
  for (int i = 0; i < count; ++i) {
    const float angle = 2.0f * PI * static_cast<float>(i) / static_cast<float>(count);
    points.push_back(At({radius * std::cos(angle), 0.0f, radius * std::sin(angle)}));
  }
  return points;
}

inline PathCurve Build(const std::vector<ControlPoint>& points, bool closed = false,
                       PathInterpolation interpolation = PathInterpolation::Smooth) {
  PathCurve curve;
  BuildCurve(points, CurveSettings{interpolation, closed}, curve);
  return curve;
}

}  // namespace platform::testing_path
