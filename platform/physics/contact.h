#pragma once

#include <span>

#include "platform/core/math.h"

namespace platform {

class Collider;
class Object;
class Rigidbody;

// One point where two colliders touch, in world space.
struct ContactPoint {
  Vec3 point{0.0f};
  // Unit normal pointing from the other collider towards this one (the way this one is pushed).
  Vec3 normal{0.0f, 1.0f, 0.0f};
  // Distance between the surfaces; negative when they overlap.
  float separation = 0.0f;
};

// Two solid colliders that began to touch in the last physics step, seen from `thisCollider`'s
// side. Passed to OnContact on the components of this collider's object and of its rigid body's
// object. Valid only for the duration of the call: copy what you need.
struct Contact {
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  // The rigid bodies that the colliders are attached to, or nullptr for static ones.
  Rigidbody* thisBody = nullptr;
  Rigidbody* otherBody = nullptr;
  std::span<const ContactPoint> points;  // never empty

  Object& ThisObject() const;
  Object& OtherObject() const;
};

}  // namespace platform
