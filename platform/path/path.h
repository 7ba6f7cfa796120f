#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/path/control_point.h"
#include "platform/path/curve.h"

namespace platform {

class Registry;
void RegisterPathTypes(Registry& registry);

// A curve through control points, on a scene object.
//
// Points are kept in the object's local space, so a path moves and turns with its object and a
// template keeps the points as the designer placed them; they are set and read in world space
// (or in local space with the *Local calls). Every query answers in world space and world units.
// The curve is rebuilt lazily, at the first query after the points or the object's pose
// changed; with the same number of points a rebuild does not allocate.
class Path : public Component {
 public:
  void SetPoints(std::span<const ControlPoint> worldPoints);
  void SetPoint(std::size_t index, const ControlPoint& worldPoint);
  // A default point (and a logged error) for an index past the end.
  ControlPoint Point(std::size_t index) const;
  // Fills `out` with every point in world space.
  void GetPoints(std::vector<ControlPoint>& out) const;
  std::size_t PointCount() const { return _localPoints.size(); }

  void SetLocalPoints(std::span<const ControlPoint> localPoints);
  const std::vector<ControlPoint>& LocalPoints() const { return _localPoints; }

  PathInterpolation Interpolation() const { return _settings.interpolation; }
  void SetInterpolation(PathInterpolation interpolation);
  bool Closed() const { return _settings.closed; }
  void SetClosed(bool closed);

  // Arc length in world units.
  float Length() const { return Curve().length; }
  float LengthBetween(double from, double to) const;
  float FractionToDistance(double fraction) const;
  double DistanceToFraction(float distance) const;
  // The fraction `distance` world units on from `fraction` (negative: back), clamped to the ends.
  double Travel(double fraction, float distance) const;

  PathSample Sample(double fraction) const;
  Vec3 PositionAt(double fraction) const;
  PathProjection Project(const Vec3& worldPoint) const;

  // The built curve, in world space; valid until the points or the object's pose change.
  const PathCurve& Curve() const;
  // Grows by one at every rebuild of the curve, so users can tell when theirs is stale.
  std::uint64_t Version() const;

 private:
  friend void RegisterPathTypes(Registry& registry);

  void MarkChanged() { ++_pointsVersion; }
  bool IsFinite(const ControlPoint& point, std::size_t index) const;

  CurveSettings _settings;
  std::vector<ControlPoint> _localPoints;
  std::uint64_t _pointsVersion = 1;

  mutable PathCurve _curve;
  // The points in world space for the points version and matrix noted beside them.
  mutable std::vector<ControlPoint> _worldScratch;
  mutable std::uint64_t _worldScratchVersion = 0;
  mutable Mat4 _worldScratchMatrix{0.0f};
  mutable std::uint64_t _builtPointsVersion = 0;
  mutable std::uint64_t _curveVersion = 0;
  mutable Mat4 _builtLocalToWorld{0.0f};
};

// Control points between world and local space through an object's matrix: positions as
// points, handles and normals as directions; size and colour as they are.
ControlPoint TransformControlPoint(const ControlPoint& point, const Mat4& matrix);

}  // namespace platform
