#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/bullet_math.h"

namespace platform {

// The Bullet shape of a collider's geometry at a world scale (its absolute value is used).
std::unique_ptr<btCollisionShape> BuildShape(const ColliderGeometry& g, const Vec3& scale);

// Re-sizes a sphere's shape in place for a new scale, as a growing or shrinking ball needs every
// step: no new shape and no new collision object. False for the other shapes, which are rebuilt.
bool ResizeSphereInPlace(btCollisionShape& shape, const ColliderGeometry& g, const Vec3& scale);

// Whether a transform whose basis moved from `was` to `now` changed its scale, not only its
// rotation (which leaves the column lengths equal but for rounding).
inline bool ScaleChanged(const Mat4& now, const Mat4& was, const Vec3& builtFor) {
  if (SameBasis(now, was)) return false;
  const Vec3 scale = ScaleOf(now);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(scale[i] - builtFor[i]) > 1e-4f * std::max(1.0f, std::abs(builtFor[i]))) {
      return true;
    }
  }
  return false;
}

}  // namespace platform
