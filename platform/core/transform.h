#pragma once

#include <vector>

#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {

class Object;

// Position, rotation and scale of an object, local to its parent, and the parent/child links.
// World values are derived on demand and cached until this transform or an ancestor changes.
// Lives inside its Object and shares its life: a Ref<Transform> dies with the object.
class Transform {
 public:
  explicit Transform(Object& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& Owner() const { return _owner; }
  LifeToken* Life() const;

  const Vec3& LocalPosition() const { return _localPosition; }
  const Quat& LocalRotation() const { return _localRotation; }
  const Vec3& LocalScale() const { return _localScale; }
  void SetLocalPosition(const Vec3& position);
  void SetLocalRotation(const Quat& rotation);
  void SetLocalScale(const Vec3& scale);
  void SetLocalPose(const Vec3& position, const Quat& rotation);

  Vec3 Position() const;
  Quat Rotation() const;
  // World scale, ignoring the skew that a rotated non-uniform parent would add.
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& position);
  void SetRotation(const Quat& rotation);
  void SetPose(const Vec3& position, const Quat& rotation);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = VEC3_UP);

  Transform* Parent() const { return _parent; }
  // Moves this transform under `parent` (nullptr: to the scene root). With `keepWorldPose` the
  // world position, rotation and scale stay as they are; without it the local values do.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  std::size_t ChildCount() const { return _children.size(); }
  Transform& Child(std::size_t index) const { return *_children[index]; }
  const std::vector<Transform*>& Children() const { return _children; }
  bool IsChildOf(const Transform& ancestor) const;
  // Index among its parent's children (or among the scene's roots).
  std::size_t SiblingIndex() const;
  Transform* Root();

 private:
  void MarkDirty();
  void Detach();

  // The fields that MarkDirty walks share a cache line.
  mutable bool _dirty = true;
  Object& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  mutable Mat4 _localToWorld{1.0f};
  mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};

  friend class Scene;
};

}  // namespace platform
