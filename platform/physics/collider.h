#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class PhysicsWorldImpl;
class Rigidbody;
struct ColliderEntry;

enum class Axis { X = 0, Y = 1, Z = 2 };

// What a collider's shape is, in its object's local units (before the object's world scale).
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh };
  Kind kind = Kind::Box;
  Vec3 size{1.0f};                            // box: full edge lengths
  float radius = 0.5f;                        // sphere, capsule
  float height = 2.0f;                        // capsule: end to end, caps included
  Axis direction = Axis::Y;                   // capsule: the axis it lies along
  const std::vector<Vec3>* points = nullptr;  // convex mesh: the hull's points
};

// A shape that touches other colliders. Its layer is its object's layer. It moves with the
// rigid body on its object or nearest ancestor; without one it is static, and is re-placed only
// when its transform changes. A trigger reports entries (OnTriggerEntered) and pushes nothing;
// a solid collider reports contacts (OnContact) and, against a dynamic body, pushes back.
// Static colliders report nothing to each other.
class Collider : public Component {
 public:
  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger);
  // Centre of the shape in the object's local space.
  const Vec3& Center() const { return _center; }
  void SetCenter(const Vec3& center);
  int Layer() const;

  // The running rigid body that moves this collider, or nullptr when it is static. Up to date
  // from the first physics step after a collider or body was enabled or disabled.
  Rigidbody* AttachedRigidbody() const;

  virtual ColliderGeometry Geometry() const = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  // Shape fields changed: the world rebuilds the shape before its next step.
  void MarkGeometryChanged();

 private:
  bool _isTrigger = false;
  Vec3 _center{0.0f};
  ColliderEntry* _entry = nullptr;

  friend class PhysicsWorldImpl;
};

class BoxCollider final : public Collider {
 public:
  const Vec3& Size() const { return _size; }
  void SetSize(const Vec3& size);
  ColliderGeometry Geometry() const override;

 private:
  Vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  ColliderGeometry Geometry() const override;

 private:
  float _radius = 0.5f;
};

// A capsule along `Direction()`; `Height()` is end to end, so it is never less than 2 × radius.
class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float Height() const { return _height; }
  void SetHeight(float height);
  Axis Direction() const { return _direction; }
  void SetDirection(Axis direction);
  ColliderGeometry Geometry() const override;

 private:
  float _radius = 0.5f;
  float _height = 2.0f;
  Axis _direction = Axis::Y;
};

// The convex hull of a set of points (a mesh's vertices). Without points it is a unit box.
class MeshCollider final : public Collider {
 public:
  const std::vector<Vec3>& Points() const { return _points; }
  void SetPoints(std::vector<Vec3> points);
  ColliderGeometry Geometry() const override;

 private:
  std::vector<Vec3> _points;
};

}  // namespace platform
