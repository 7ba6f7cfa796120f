/*
 * Except for a mesh's points, a setter marks the geometry changed only when the new value differs,
 * so assigning the same value repeatedly asks for no rebuild. Geometry() fills in just the fields
 * its kind uses and leaves the rest at their defaults. The centre is not part of that description
 * and is read separately through Center().
 */
#include "platform/physics/collider.h"

#include "platform/core/object.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigidbody.h"

namespace platform {

void Collider::SetIsTrigger(bool isTrigger) {
  if (isTrigger == _isTrigger) return;
  _isTrigger = isTrigger;
  MarkGeometryChanged();
}

void Collider::SetCenter(const Vec3& center) {
  if (center == _center) return;
  _center = center;
  MarkGeometryChanged();
}

int Collider::Layer() const { return Owner().Layer(); }

Rigidbody* Collider::AttachedRigidbody() const {
  // The nearest running body wins, starting with the collider's own object. A body that is not
  // active and enabled is skipped, not treated as the end of the search: with a disabled body on
  // the parent and an enabled one on the grandparent, the grandparent's is returned.
  for (const Object* o = &Owner(); o; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsActiveAndEnabled()) {
        return body;
      }
    }
  }
  return nullptr;
}

void BoxCollider::SetSize(const Vec3& size) {
  if (size == _size) return;
  _size = size;
  MarkGeometryChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
  return {.kind = ColliderGeometry::Kind::Box, .size = _size};
}

void SphereCollider::SetRadius(float radius) {
  if (radius == _radius) return;
  _radius = radius;
  MarkGeometryChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
  return {.kind = ColliderGeometry::Kind::Sphere, .radius = _radius};
}

void CapsuleCollider::SetRadius(float radius) {
  if (radius == _radius) return;
  _radius = radius;
  MarkGeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height == _height) return;
  _height = height;
  MarkGeometryChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
  if (direction == _direction) return;
  _direction = direction;
  MarkGeometryChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
  return {.kind = ColliderGeometry::Kind::Capsule,
          .radius = _radius,
          .height = _height,
          .direction = _direction};
}

// The points are not compared with the old ones, so every call marks the geometry changed.
void MeshCollider::SetPoints(std::vector<Vec3> points) {
  _points = std::move(points);
  MarkGeometryChanged();
}

ColliderGeometry MeshCollider::Geometry() const {
  // Points into this collider without copying, so the result must not outlive it, and a later
  // SetPoints changes what it shows.
  return {.kind = ColliderGeometry::Kind::ConvexMesh, .points = &_points};
}

Object& Contact::ThisObject() const { return thisCollider->Owner(); }
Object& Contact::OtherObject() const { return otherCollider->Owner(); }

}  // namespace platform
