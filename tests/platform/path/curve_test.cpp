#include "platform/path/curve.h"

#include <gtest/gtest.h>

#include "tests/platform/path/path_test_util.h"

namespace platform {
namespace {

using testing_path::At;
using testing_path::Build;
using testing_path::Circle;
using testing_path::ExpectNear;
using testing_path::Line;

TEST(Curve, StraightLineIsExactAndUniform) {
  // Uneven spacing along the line must not make the fraction uneven.
  const PathCurve curve =
      Build({At({0, 0, 0}), At({0, 0, 1}), At({0, 0, 7}), At({0, 0, 8}), At({0, 0, 10})});
  EXPECT_NEAR(curve.length, 10.0f, 1e-4f);
  for (double f : {0.0, 0.05, 0.25, 0.5, 0.77, 1.0}) {
    SCOPED_TRACE(f);
    const PathSample s = SampleCurve(curve, f);
    ExpectNear(s.position, {0, 0, static_cast<float>(10.0 * f)}, 2e-4f);
    ExpectNear(s.tangent, VEC3_FORWARD);
    ExpectNear(s.normal, VEC3_UP);
    EXPECT_NEAR(FractionToDistance(curve, f), 10.0 * f, 1e-4);
    EXPECT_NEAR(DistanceToFraction(curve, static_cast<float>(10.0 * f)), f, 1e-6);
  }
  EXPECT_NEAR(LengthBetween(curve, 0.8, 0.3), 5.0f, 1e-4f);
  EXPECT_NEAR(LengthBetween(curve, 0.3, 0.8), 5.0f, 1e-4f);
  // Outside the ends, everything clamps.
  ExpectNear(CurvePosition(curve, -1.0), {0, 0, 0});
  ExpectNear(CurvePosition(curve, 2.0), {0, 0, 10});
  EXPECT_EQ(DistanceToFraction(curve, 99.0f), 1.0);
}

TEST(Curve, ClosedCircleMatchesTheAnalyticCircle) {
  constexpr float R = 5.0f;
  for (int count : {8, 16, 64}) {
    SCOPED_TRACE(count);
    const PathCurve curve = Build(Circle(R, count), /*closed=*/true);
    // The cubic through the points stays within a small fraction of the radius of the circle.
    const float tolerance = count == 8 ? 2e-3f : 2e-4f;
    EXPECT_NEAR(curve.length, 2.0f * PI * R, 2.0f * PI * R * tolerance);
    for (int i = 0; i <= 40; ++i) {
      const double f = i / 40.0;
      const PathSample s = SampleCurve(curve, f);
      EXPECT_NEAR(glm::length(s.position), R, R * tolerance);
      // Arc-length fractions: the angle grows evenly with the fraction.
      const float angle = std::atan2(s.position.z, s.position.x);
      const float expected = static_cast<float>(2.0 * PI * f);
      EXPECT_NEAR(std::remainder(angle - expected, 2.0f * PI), 0.0f, 4.0f * tolerance);
      // The tangent runs counter-clockwise, around the circle, not across it.
      EXPECT_NEAR(glm::dot(s.tangent, glm::normalize(s.position)), 0.0f, 4.0f * tolerance);
      EXPECT_NEAR(glm::dot(s.tangent, s.normal), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::length(s.tangent), 1.0f, 1e-5f);
      EXPECT_NEAR(glm::length(s.normal), 1.0f, 1e-5f);
    }
  }
}

TEST(Curve, ProjectionOnCircleFindsTheRadialPoint) {
  constexpr float R = 5.0f;
  const PathCurve curve = Build(Circle(R, 16), /*closed=*/true);
  for (int i = 0; i < 24; ++i) {
    const float angle = 2.0f * PI * (static_cast<float>(i) + 0.3f) / 24.0f;
    const Vec3 direction{std::cos(angle), 0.0f, std::sin(angle)};
    for (float distance : {0.5f, 4.9f, 5.0f, 7.0f, 20.0f}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << " distance " << distance);
      const PathProjection p = ProjectOnCurve(curve, direction * distance + Vec3(0, 1, 0));
      EXPECT_NEAR(p.fraction, angle / (2.0f * PI), 1e-3);
      ExpectNear(p.position, direction * R, 5e-3f);
      EXPECT_NEAR(p.distance, std::hypot(distance - R, 1.0f), 5e-3f);
    }
  }
}

TEST(Curve, ProjectionStaysRightOnTightCurves) {
  // A hairpin: out along +z, a tight turn, back along the first leg 1 unit apart. Points near one
  // leg belong to that leg, whatever the nearest control point says.
  const PathCurve curve =
      Build({At({0, 0, 0}), At({0, 0, 10}), At({0.5f, 0, 10.5f}), At({1, 0, 10}), At({1, 0, 0})});
  EXPECT_LT(ProjectOnCurve(curve, {0.3f, 0, 2}).fraction, 0.3);
  EXPECT_GT(ProjectOnCurve(curve, {0.7f, 0, 2}).fraction, 0.7);
  // The tip of the turn is halfway, by symmetry.
  EXPECT_NEAR(ProjectOnCurve(curve, {0.5f, 0, 12}).fraction, 0.5, 1e-4);

  // Against a brute-force search over a dense sampling of the curve.
  constexpr int DENSE = 20000;
  for (const Vec3& q : {Vec3(0.3f, 0, 2), Vec3(0.5f, 1, 10.2f), Vec3(0.5f, 0, 10.3f), Vec3(3, 0, 9),
                        Vec3(-2, 0, -3), Vec3(0.45f, 0, 5), Vec3(0.55f, 0, 5)}) {
    SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z);
    double bestFraction = 0.0;
    float best = INFINITY;
    for (int i = 0; i <= DENSE; ++i) {
      const double f = static_cast<double>(i) / DENSE;
      const float d = glm::distance(CurvePosition(curve, f), q);
      if (d < best) {
        best = d;
        bestFraction = f;
      }
    }
    const PathProjection p = ProjectOnCurve(curve, q);
    EXPECT_LE(p.distance, best + 1e-4f);
    EXPECT_NEAR(p.fraction, bestFraction, 1e-3);
    ExpectNear(CurvePosition(curve, p.fraction), p.position, 2e-3f);
  }
}

TEST(Curve, SizesColoursAndNormalsBlendBetweenPoints) {
  std::vector<ControlPoint> points = {At({0, 0, 0}, 1.0f, Color(1, 0, 0, 1)),
                                      At({0, 0, 4}, 3.0f, Color(0, 0, 1, 0))};
  points[1].normal = VEC3_RIGHT;
  const PathCurve curve = Build(points);
  const PathSample mid = SampleCurve(curve, 0.5);
  EXPECT_NEAR(mid.size, 2.0f, 1e-5f);
  EXPECT_NEAR(mid.color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(mid.color.a, 0.5f, 1e-5f);
  // Halfway between up and right, and kept orthogonal to the tangent.
  ExpectNear(mid.normal, glm::normalize(Vec3(1, 1, 0)));
  EXPECT_NEAR(mid.sizeSlope, 0.5f, 1e-4f);  // 2 units of size over 4 units of length
  EXPECT_NEAR(SampleCurve(curve, 1.0).size, 3.0f, 1e-6f);
}

TEST(Curve, NormalsLeaningIntoTheTangentAreMadeOrthogonal) {
  // A climbing line whose given normal is straight up; and points without a normal.
  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 10, 10}, 3);
  const PathSample up = SampleCurve(Build(points), 0.3);
  EXPECT_NEAR(glm::dot(up.normal, up.tangent), 0.0f, 1e-5f);
  EXPECT_GT(up.normal.y, 0.0f);
  for (auto& p : points) p.normal = Vec3(0.0f);
  const PathSample none = SampleCurve(Build(points), 0.3);
  EXPECT_NEAR(glm::dot(none.normal, none.tangent), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(none.normal), 1.0f, 1e-5f);
  // A vertical path whose normals run along it still gets a usable frame.
  const PathSample vertical = SampleCurve(Build({At({0, 0, 0}), At({0, 3, 0})}), 0.5);
  EXPECT_NEAR(glm::dot(vertical.normal, vertical.tangent), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(vertical.normal), 1.0f, 1e-5f);
}

TEST(Curve, ExplicitHandlesShapeTheCurve) {
  // Two points with handles that make the curve leave along +x and arrive along +x.
  std::vector<ControlPoint> points = {At({0, 0, 0}), At({0, 0, 3})};
  points[0].tangent = {1, 0, 0};
  points[1].tangent = {1, 0, 0};  // mirrored: the incoming handle sits at -x
  const PathCurve curve = Build(points);
  EXPECT_NEAR(SampleCurve(curve, 0.0).tangent.x, 1.0f, 1e-5f);
  EXPECT_NEAR(SampleCurve(curve, 1.0).tangent.x, 1.0f, 1e-5f);
  // Broken: the incoming handle is its own; here it sits at +x, so the curve arrives along -x.
  points[1].kind = ControlPointKind::Broken;
  points[1].tangent2 = {1, 0, 0};
  EXPECT_NEAR(SampleCurve(Build(points), 1.0).tangent.x, -1.0f, 1e-5f);
}

TEST(Curve, LinearInterpolationHasStraightSegments) {
  const PathCurve curve =
      Build({At({0, 0, 0}), At({0, 0, 4}), At({3, 0, 4})}, false, PathInterpolation::Linear);
  EXPECT_NEAR(curve.length, 7.0f, 1e-5f);
  ExpectNear(CurvePosition(curve, 2.0 / 7.0), {0, 0, 2});
  ExpectNear(CurvePosition(curve, 5.5 / 7.0), {1.5f, 0, 4});
}

TEST(Curve, DegenerateCurvesAnswerSensibly) {
  const PathCurve empty = Build({});
  EXPECT_EQ(empty.length, 0.0f);
  ExpectNear(SampleCurve(empty, 0.5).position, Vec3(0.0f));
  EXPECT_EQ(ProjectOnCurve(empty, {1, 2, 3}).fraction, 0.0);

  const PathCurve single = Build({At({1, 2, 3}, 2.0f)});
  EXPECT_EQ(single.length, 0.0f);
  ExpectNear(SampleCurve(single, 0.7).position, {1, 2, 3});
  EXPECT_EQ(SampleCurve(single, 0.7).size, 2.0f);
  EXPECT_NEAR(ProjectOnCurve(single, {1, 2, 8}).distance, 5.0f, 1e-5f);

  // Zero length: every point in one place. Sizes still blend along the points' order.
  const PathCurve point = Build({At({1, 1, 1}, 0.0f), At({1, 1, 1}, 1.0f), At({1, 1, 1}, 2.0f)});
  EXPECT_EQ(point.length, 0.0f);
  EXPECT_NEAR(SampleCurve(point, 0.25).size, 0.5f, 1e-5f);
  EXPECT_NEAR(SampleCurve(point, 0.75).size, 1.5f, 1e-5f);
  const PathSample s = SampleCurve(point, 0.5);
  EXPECT_NEAR(glm::length(s.tangent), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(s.tangent, s.normal), 0.0f, 1e-5f);
  EXPECT_EQ(DistanceToFraction(point, 3.0f), 0.0);

  // A repeated point inside a path takes the direction of its neighbours.
  const PathCurve repeated = Build({At({0, 0, 0}), At({0, 0, 2}), At({0, 0, 2}), At({0, 0, 4})});
  EXPECT_NEAR(repeated.length, 4.0f, 1e-4f);
  for (double f : {0.0, 0.5, 1.0}) ExpectNear(SampleCurve(repeated, f).tangent, VEC3_FORWARD);
}

TEST(Curve, RebuildWithTheSameCountKeepsItsBuffers) {
  PathCurve curve;
  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 0, 10}, 12);
  BuildCurve(points, {}, curve);
  const auto* segments = curve.segments.data();
  const auto* distances = curve.distances.data();
  const auto* samples = curve.samplePositions.data();
  for (auto& p : points) p.position.x += 1.0f;
  BuildCurve(points, {}, curve);
  EXPECT_EQ(curve.segments.data(), segments);
  EXPECT_EQ(curve.distances.data(), distances);
  EXPECT_EQ(curve.samplePositions.data(), samples);
  ExpectNear(CurvePosition(curve, 0.5), {1, 0, 5});
}

}  // namespace
}  // namespace platform
