#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/path/control_point.h"

namespace platform {

// The maths of a path, over plain data so that it can be used and tested without a scene.
//
// A fraction is a position along the curve as a share of its arc length: 0 is the first point,
// 1 the last (or, on a closed curve, the first point again), 0.5 halfway along. A curve whose
// length is zero maps fractions evenly onto its segments instead, so sizes and colours still
// blend along it.

enum class PathInterpolation {
  Smooth,  // cubic segments through every point, tangents continuous across points
  Linear,  // straight segments between points
};

struct CurveSettings {
  PathInterpolation interpolation = PathInterpolation::Smooth;
  bool closed = false;  // a last segment joins the last point back to the first
};

// One cubic Bezier segment between two control points.
struct CurveSegment {
  Vec3 p0, c0, c1, p1;
};

// What a curve looks like at one fraction.
struct PathSample {
  Vec3 position{0.0f};
  Vec3 tangent = VEC3_FORWARD;  // unit, in the direction of growing fraction
  Vec3 normal = VEC3_UP;        // unit, orthogonal to the tangent
  float size = 1.0f;
  Color color = Color::White();
  // Change of size per unit of arc length, for meshes whose thickness varies.
  float sizeSlope = 0.0f;
  double fraction = 0.0;
};

// The point of a curve nearest to some point.
struct PathProjection {
  double fraction = 0.0;
  Vec3 position{0.0f};
  float distance = 0.0f;
};

// A built curve with its arc-length table. Rebuilt in place: once its vectors have grown,
// rebuilding with the same number of points does not allocate.
struct PathCurve {
  // Arc-length table resolution: samples per segment.
  static constexpr int SAMPLES_PER_SEGMENT = 8;

  CurveSettings settings;
  std::vector<ControlPoint> points;
  // Per point: the direction a smooth curve takes through it when no handle says otherwise.
  std::vector<Vec3> directions;
  std::vector<CurveSegment> segments;
  // Per segment: a bounding sphere of its Bezier hull, kept apart for a fast scan.
  std::vector<Vec4> bounds;
  // Per segment: a direction for places where the curve itself has no tangent (zero length).
  std::vector<Vec3> fallbackTangents;
  // Per segment: how far it turns, in radians (nearly; from its Bezier hull, so never less
  // than the curve turns). Meshes put more rings where it is large.
  std::vector<float> turns;
  // SAMPLES_PER_SEGMENT * segment count + 1 entries: arc length from the start up to each
  // sample, and the sample's position.
  std::vector<float> distances;
  std::vector<Vec3> samplePositions;
  float length = 0.0f;

  std::size_t SegmentCount() const { return segments.size(); }
  bool Empty() const { return points.empty(); }
};

// Builds the curve through `points`. A smooth point without a handle gets one along the line
// halfway between its two chords, of a length that makes points spaced around a circle give that
// circle (to a small fraction of its radius) and evenly spaced points on a line that line.
void BuildCurve(std::span<const ControlPoint> points, const CurveSettings& settings,
                PathCurve& curve);

// Position on one segment at its own parameter u in [0, 1].
Vec3 SegmentPosition(const CurveSegment& segment, float u);
Vec3 SegmentDerivative(const CurveSegment& segment, float u);

// For many samples taken in order along a curve (a mesh's rings). The search in the arc-length
// table starts where the last one ended, so each costs a step or two. Without `refine` the
// table's first estimate is taken as it is: spacing off by a fraction of a percent, which does
// not show between dense samples; the ends of the curve stay exact.
struct CurveCursor {
  std::size_t tableIndex = SIZE_MAX;  // SIZE_MAX: not known yet
  bool refine = true;
};

// Position, tangent, size and colour blend between the two points around the fraction; the
// normal is their normals blended and squared to the tangent (world up, or else forward, where
// they give none).
PathSample SampleCurve(const PathCurve& curve, double fraction, CurveCursor* cursor = nullptr);
Vec3 CurvePosition(const PathCurve& curve, double fraction);

// Fraction <-> arc length from the start, both clamped to the curve.
float FractionToDistance(const PathCurve& curve, double fraction);
double DistanceToFraction(const PathCurve& curve, float distance);
// Arc length between two fractions, whichever comes first.
float LengthBetween(const PathCurve& curve, double from, double to);

// The nearest point of the curve, found over every segment (not just near a guess), so it stays
// right on tight curves where the path passes close to itself.
PathProjection ProjectOnCurve(const PathCurve& curve, const Vec3& point);

// Where along the segments a fraction falls: segment index and its parameter.
struct CurveLocation {
  std::size_t segment = 0;
  float u = 0.0f;
};
// The fraction at which a segment starts; `SegmentCount()` gives 1.
double SegmentStartFraction(const PathCurve& curve, std::size_t segment);

CurveLocation LocateFraction(const PathCurve& curve, double fraction,
                             CurveCursor* cursor = nullptr);
// The inverse: the fraction of a segment index and parameter.
double LocationToFraction(const PathCurve& curve, CurveLocation location);

}  // namespace platform
