/*
 * Keeps a path's control points in local space and turns them into a world-space curve on demand.
 * Setters store the points and raise the points version but build nothing. Length, sampling and
 * projection queries go through Curve(), which rebuilds when that version or the object's matrix
 * differs from the last build. The caches change inside const calls, so concurrent queries need a
 * lock.
 */
#include "platform/path/path.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {
namespace {

// A normal too short to have a direction comes out as zero, not as NaN.
Vec3 UnitOrZero(const Vec3& n) {
  // Rigid transforms keep unit normals unit: most points need no square root.
  const float squared = glm::dot(n, n);
  if (std::abs(squared - 1.0f) < 1e-6f) return n;
  const float length = std::sqrt(squared);
  return length > 1e-12f ? n / length : Vec3(0.0f);
}

Vec3 TransformNormal(const glm::mat3& basis, const Vec3& normal) {
  return UnitOrZero(basis * normal);
}

}  // namespace

ControlPoint TransformControlPoint(const ControlPoint& point, const Mat4& matrix) {
  const glm::mat3 basis(matrix);
  ControlPoint out = point;
  out.position = Vec3(matrix * Vec4(point.position, 1.0f));
  // The 3x3 basis carries no translation, so handles turn and scale but do not shift: at scale 2 a
  // handle (1, 0, 0) becomes (2, 0, 0), while the normal is brought back to length 1.
  out.tangent = basis * point.tangent;
  out.tangent2 = basis * point.tangent2;
  out.normal = TransformNormal(basis, point.normal);
  return out;
}

bool Path::IsFinite(const ControlPoint& point, std::size_t index) const {
  // x - x is 0 for every finite x and NaN for infinities and NaNs: one test for all 13 numbers,
  // on a path that a body re-sets every frame.
  const Vec3 zero = (point.position - point.position) + (point.normal - point.normal) +
                    (point.tangent - point.tangent) + (point.tangent2 - point.tangent2);
  // One NaN survives the sums and compares unequal to 0, which leads to the error below. Compiler
  // options that assume there are no NaNs would break this test.
  if (zero.x + zero.y + zero.z + (point.size - point.size) == 0.0f) return true;
  LogError("path.bad_point",
           "path on '{}': control point {} is not finite (position, normal, tangents and size "
           "must be numbers); the points were left as they were",
           Owner().Name(), index);
  return false;
}

void Path::SetPoints(std::span<const ControlPoint> worldPoints) {
  // Every point is checked before anything is written, so a bad one in the middle leaves the old
  // path whole.
  for (std::size_t i = 0; i < worldPoints.size(); ++i) {
    if (!IsFinite(worldPoints[i], i)) return;
  }
  const Mat4 toLocal = GetTransform().WorldToLocal();
  _localPoints.resize(worldPoints.size());
  for (std::size_t i = 0; i < worldPoints.size(); ++i) {
    _localPoints[i] = TransformControlPoint(worldPoints[i], toLocal);
  }
  // Kept as given: while the object stays where it is, the curve is built from these without a
  // round trip through local space.
  _worldScratch.assign(worldPoints.begin(), worldPoints.end());
  for (ControlPoint& p : _worldScratch) p.normal = UnitOrZero(p.normal);
  _worldScratchMatrix = GetTransform().LocalToWorld();
  // One ahead because MarkChanged() below adds one: at version 5 this notes 6, and Curve() then
  // finds the scratch points current.
  _worldScratchVersion = _pointsVersion + 1;
  MarkChanged();
}

void Path::SetPoint(std::size_t index, const ControlPoint& worldPoint) {
  if (index >= _localPoints.size()) {
    LogError("path.bad_index", "path on '{}': no control point {} (it has {})", Owner().Name(),
             index, _localPoints.size());
    return;
  }
  if (!IsFinite(worldPoint, index)) return;
  // The world scratch keeps its older version, so the next Curve() converts all points again from
  // local space.
  _localPoints[index] = TransformControlPoint(worldPoint, GetTransform().WorldToLocal());
  MarkChanged();
}

ControlPoint Path::Point(std::size_t index) const {
  if (index >= _localPoints.size()) {
    LogError("path.bad_index", "path on '{}': no control point {} (it has {})", Owner().Name(),
             index, _localPoints.size());
    return {};
  }
  return TransformControlPoint(_localPoints[index], GetTransform().LocalToWorld());
}

void Path::GetPoints(std::vector<ControlPoint>& out) const {
  const Mat4& toWorld = GetTransform().LocalToWorld();
  out.resize(_localPoints.size());
  for (std::size_t i = 0; i < _localPoints.size(); ++i) {
    out[i] = TransformControlPoint(_localPoints[i], toWorld);
  }
}

void Path::SetLocalPoints(std::span<const ControlPoint> localPoints) {
  for (std::size_t i = 0; i < localPoints.size(); ++i) {
    if (!IsFinite(localPoints[i], i)) return;
  }
  _localPoints.assign(localPoints.begin(), localPoints.end());
  MarkChanged();
}

void Path::SetInterpolation(PathInterpolation interpolation) {
  if (_settings.interpolation == interpolation) return;
  // Settings have no version of their own; a change to them counts as a change of the points.
  _settings.interpolation = interpolation;
  MarkChanged();
}

void Path::SetClosed(bool closed) {
  if (_settings.closed == closed) return;
  _settings.closed = closed;
  MarkChanged();
}

const PathCurve& Path::Curve() const {
  const Mat4& toWorld = GetTransform().LocalToWorld();
  // The versions start at 1 and 0, so the first query builds. Matrices are compared exactly: even
  // a tiny move rebuilds.
  if (_builtPointsVersion != _pointsVersion || toWorld != _builtLocalToWorld) {
    if (_worldScratchVersion != _pointsVersion || toWorld != _worldScratchMatrix) {
      _worldScratch.resize(_localPoints.size());
      for (std::size_t i = 0; i < _localPoints.size(); ++i) {
        _worldScratch[i] = TransformControlPoint(_localPoints[i], toWorld);
      }
      _worldScratchVersion = _pointsVersion;
      _worldScratchMatrix = toWorld;
    }
    BuildCurve(_worldScratch, _settings, _curve);
    _builtPointsVersion = _pointsVersion;
    _builtLocalToWorld = toWorld;
    ++_curveVersion;
  }
  return _curve;
}

std::uint64_t Path::Version() const {
  Curve();
  return _curveVersion;
}

float Path::LengthBetween(double from, double to) const {
  // The member hides the free function of the same name, so the namespace must be spelled out.
  return platform::LengthBetween(Curve(), from, to);
}
float Path::FractionToDistance(double fraction) const {
  return platform::FractionToDistance(Curve(), fraction);
}
double Path::DistanceToFraction(float distance) const {
  return platform::DistanceToFraction(Curve(), distance);
}

double Path::Travel(double fraction, float distance) const {
  const float length = Curve().length;
  // Without length, any movement reaches the end it points to, and a distance of 0 keeps the
  // fraction.
  if (length <= 0.0f) return distance > 0.0f ? 1.0 : (distance < 0.0f ? 0.0 : fraction);
  // On a length of 4, going 1 on from 0.5 gives 0.75; going 3 on gives 1.25, cut to 1. Closed
  // paths do not wrap here either.
  return std::clamp(fraction + static_cast<double>(distance) / length, 0.0, 1.0);
}

PathSample Path::Sample(double fraction) const { return SampleCurve(Curve(), fraction); }
Vec3 Path::PositionAt(double fraction) const { return CurvePosition(Curve(), fraction); }
PathProjection Path::Project(const Vec3& worldPoint) const {
  return ProjectOnCurve(Curve(), worldPoint);
}

}  // namespace platform
