/*
 * Keeps a tree of local poses and works out world matrices and rotations only when they are asked
 * for. Setters store local values and mark the subtree dirty; the next world query refreshes the
 * dirty ancestors from the top down, then this transform, and caches the result. World setters
 * convert through the parent and end in the local setters. Reparenting also keeps the scene's root
 * list and active states in step.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"

namespace platform {

LifeToken* Transform::Life() const { return _owner.Life(); }

void Transform::MarkDirty() {
  // A dirty transform always has dirty descendants, so the walk can stop at one.
  if (_dirty) return;
  _dirty = true;
  for (Transform* child : _children) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& position) {
  _localPosition = position;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& rotation) {
  // The matrix cast in LocalToWorld yields a pure rotation only for a unit quaternion, so the
  // length is brought back to 1 here.
  _localRotation = glm::normalize(rotation);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& scale) {
  _localScale = scale;
  MarkDirty();
}
void Transform::SetLocalPose(const Vec3& position, const Quat& rotation) {
  _localPosition = position;
  _localRotation = glm::normalize(rotation);
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (_dirty) {
    // Affine all the way down: build and combine 3x3 + translation, not full 4x4 products.
    const glm::mat3 r = glm::mat3_cast(_localRotation);
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    const glm::mat3 local(r[0] * _localScale.x, r[1] * _localScale.y, r[2] * _localScale.z);
    if (_parent) {
      // This call also refreshes the parent's _worldRotation, which is read directly below. Under
      // an unrotated parent at (10, 0, 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
      const Mat4& p = _parent->LocalToWorld();
      const glm::mat3 parentBasis(p);
      const glm::mat3 basis = parentBasis * local;
      const Vec3 origin = parentBasis * _localPosition + Vec3(p[3]);
      _localToWorld = Mat4(Vec4(basis[0], 0.0f), Vec4(basis[1], 0.0f), Vec4(basis[2], 0.0f),
                           Vec4(origin, 1.0f));
      _worldRotation = _parent->_worldRotation * _localRotation;
    } else {
      _localToWorld = Mat4(Vec4(local[0], 0.0f), Vec4(local[1], 0.0f), Vec4(local[2], 0.0f),
                           Vec4(_localPosition, 1.0f));
      _worldRotation = _localRotation;
    }
    // The ancestors are clean by now, since the recursion reached them first. MarkDirty's early
    // stop relies on no clean transform sitting below a dirty one.
    _dirty = false;
  }
  return _localToWorld;
}

Mat4 Transform::WorldToLocal() const {
  // The matrix is affine: invert its 3x3 basis and carry the translation, a third of the work of
  // a general 4x4 inverse.
  const Mat4& m = LocalToWorld();
  const glm::mat3 inverse = glm::inverse(glm::mat3(m));
  // Undoes world = basis * local + origin. For scale 2 at (4, 0, 0) the inverse has scale 0.5 and
  // origin (-2, 0, 0), so world (6, 0, 0) maps to local (1, 0, 0).
  const Vec3 origin = -(inverse * Vec3(m[3]));
  return Mat4(Vec4(inverse[0], 0.0f), Vec4(inverse[1], 0.0f), Vec4(inverse[2], 0.0f),
              Vec4(origin, 1.0f));
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }
Quat Transform::Rotation() const {
  LocalToWorld();
  return _worldRotation;
}
Vec3 Transform::LossyScale() const {
  return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const Vec3& position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}
void Transform::SetRotation(const Quat& rotation) {
  // World rotation is parent * local, so the parent's inverse goes on the left: under a parent
  // turned 90 degrees about Y, a wanted 120 about Y is stored as 30.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}
void Transform::SetPose(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
  return glm::inverse(Rotation()) * world;
}
Vec3 Transform::Forward() const { return Rotation() * VEC3_FORWARD; }
Vec3 Transform::Right() const { return Rotation() * VEC3_RIGHT; }
Vec3 Transform::Up() const { return Rotation() * VEC3_UP; }

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 direction = worldTarget - Position();
  // Compares squared length, so a target closer than about 1e-6 gives no direction and leaves the
  // rotation as it is.
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, worldUp));
}

// A transform counts as its own child here, so SetParent refuses the transform itself as well as
// its descendants.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

std::size_t Transform::SiblingIndex() const {
  const auto& siblings = _parent ? _parent->_children : _owner.GetScene().RootTransforms();
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) -
                                  siblings.begin());
}

// Leaves the transform in neither a child list nor the root list; SetParent adds it to one of them
// straight afterwards.
void Transform::Detach() {
  if (_parent) {
    std::erase(_parent->_children, this);
    _parent = nullptr;
  } else {
    _owner.GetScene().RemoveRoot(*this);
  }
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  ++_owner.GetScene()._structureChanges;
  // The world pose has to be read while the old parent is still linked; after the move the same
  // calls would go through the new one.
  const Vec3 worldPosition = Position();
  const Quat worldRotation = Rotation();
  const Vec3 worldScale = LossyScale();
  const bool wasActive = _owner.ActiveInHierarchy();
  Detach();
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
  } else {
    _owner.GetScene().AddRoot(*this);
  }
  if (keepWorldPose) {
    if (parent) {
      _localPosition = parent->InverseTransformPoint(worldPosition);
      _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
      _localScale = worldScale / parent->LossyScale();
    } else {
      _localPosition = worldPosition;
      _localRotation = worldRotation;
      _localScale = worldScale;
    }
  }
  _dirty = false;  // force MarkDirty to walk the subtree
  MarkDirty();
  _owner.GetScene().OnHierarchyActiveChanged(_owner, wasActive);
}

}  // namespace platform
