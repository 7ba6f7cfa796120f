/*
 * Connects the physics components to their scene's PhysicsWorld: enabling adds them, disabling
 * removes them, and changes in between are passed on. Enabling uses System and relies on getting a
 * world, while the other calls use FindSystem and accept that there is none. Without a world a
 * change just stays in the component's own fields.
 */
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// The components add themselves to their scene's world while they run.

void Collider::OnEnabled() { GetScene().System<PhysicsWorld>().Impl().AddCollider(*this); }
void Collider::OnDisabled() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().RemoveCollider(*this);
}
void Collider::MarkGeometryChanged() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().ColliderChanged(*this);
}

void Rigidbody::OnEnabled() { GetScene().System<PhysicsWorld>().Impl().AddBody(*this); }
void Rigidbody::OnDisabled() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().RemoveBody(*this);
}
void Rigidbody::Changed() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().BodyChanged(*this);
}

void FixedJoint::OnEnabled() { GetScene().System<PhysicsWorld>().Impl().AddJoint(*this); }
void FixedJoint::OnDisabled() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().RemoveJoint(*this);
}
void FixedJoint::Changed() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->Impl().JointChanged(*this);
}
// A joint in a scene without a physics world holds nothing, so the answer is then false.
bool FixedJoint::Holding() const {
  auto* world = GetScene().FindSystem<PhysicsWorld>();
  return world && world->Impl().JointHolding(*this);
}
void FixedJoint::Break() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) {
    world->Impl().BreakJoint(*this);
  } else if (!_broken) {
    // Set before the destroy request, so that a second Break() finds the flag and does not ask
    // again.
    _broken = true;
    GetScene().Destroy(*this);
  }
}

}  // namespace platform
