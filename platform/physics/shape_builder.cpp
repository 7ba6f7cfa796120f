/*
 * Turns a collider's geometry and scale into a Bullet collision shape. BuildShape makes a new one
 * that the caller owns, while ResizeSphereInPlace alters an existing sphere; both take the radius
 * from SphereRadius, so a resized sphere matches a rebuilt one.
 */
#include "platform/physics/internal/shape_builder.h"

namespace platform {

namespace {

constexpr float HULL_MARGIN = 0.005f;
// Floor for half extents and radii, so a zero size or scale does not give a shape without
// thickness.
constexpr float MIN_EXTENT = 1e-4f;

// A sphere grows with the largest axis of its scale.
float SphereRadius(const ColliderGeometry& g, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  return std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), MIN_EXTENT);
}

}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderGeometry& g, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(MIN_EXTENT));
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(SphereRadius(g, scale));
    case ColliderGeometry::Kind::Capsule: {
      const int axis = static_cast<int>(g.direction);
      const float along = s[axis];
      // The two axes other than the capsule's own: for axis 1 these are 2 and 0.
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(std::abs(g.radius) * across, MIN_EXTENT);
      // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 gives 1. A
      // height shorter than the caps gives 0, a sphere.
      const float cylinder = std::max(std::abs(g.height) * along - 2.0f * r, 0.0f);
      if (g.direction == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (g.direction == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderGeometry::Kind::ConvexMesh: {
      if (!g.points || g.points->empty()) {
        return std::make_unique<btBoxShape>(ToBt(glm::max(s * 0.5f, Vec3(MIN_EXTENT))));
      }
      auto hull = std::make_unique<btConvexHullShape>();
      // False puts off the bounds update, which then runs once after the last point.
      for (const Vec3& p : *g.points) hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      // Bullet grows a hull by its margin: keep that small so the hull stays true to the mesh.
      hull->setMargin(HULL_MARGIN);
      return hull;
    }
  }
  return nullptr;
}

bool ResizeSphereInPlace(btCollisionShape& shape, const ColliderGeometry& g, const Vec3& scale) {
  // The shape's own type is checked as well because the cast below relies on it.
  if (g.kind != ColliderGeometry::Kind::Sphere || shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
    return false;
  }
  static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(g, scale));
  return true;
}

}  // namespace platform
