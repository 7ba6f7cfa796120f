/*
 * Converts vectors, rotations and poses to and from Bullet's types, and reads scale, basis changes
 * and finiteness from matrices and poses.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/math.h"

// Conversions between our math types and Bullet's, for the physics world's own sources only.
namespace platform {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Our Quat takes w first while btQuaternion takes it last, so the order differs between the two
// directions.
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vec3& position, const Quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Column lengths carry no sign: a scale of -2 comes back as 2.
inline Vec3 ScaleOf(const Mat4& m) {
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// Ignores the translation column, so pure movement leaves the basis the same. The comparison is
// exact, with no tolerance.
inline bool SameBasis(const Mat4& a, const Mat4& b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

inline bool IsFinite(const btTransform& pose) {
  const btMatrix3x3& basis = pose.getBasis();
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pose.getOrigin()[i]) || !std::isfinite(basis[i].x()) ||
        !std::isfinite(basis[i].y()) || !std::isfinite(basis[i].z())) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
