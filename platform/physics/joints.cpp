/*
 * Holds a rigid body to another one, or to a fixed place in the world, through Bullet fixed
 * constraints. Adding or changing a joint only records it and sets _structureDirty; BuildJoint
 * makes the constraint when Prepare next runs, after the bodies, because it needs them in the
 * world. DropConstraint undoes that step but keeps the entry, so a joint can be built again until
 * it is removed or broken.
 */
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

constexpr float JOINT_STOP_ERP = 0.8f;

}  // namespace

void PhysicsWorldImpl::AddJoint(FixedJoint& joint) {
  if (joint._entry || joint._broken) return;
  auto entry = std::make_unique<JointEntry>();
  entry->joint = &joint;
  // The slot push_back is about to fill; SwapRemove relies on it.
  entry->index = _joints.size();
  joint._entry = entry.get();
  _joints.push_back(std::move(entry));
  _structureDirty = true;
}

void PhysicsWorldImpl::RemoveJoint(FixedJoint& joint) {
  JointEntry* j = joint._entry;
  if (!j) return;
  // The world holds a raw pointer to the constraint, so it must be taken out before SwapRemove
  // frees the entry that owns it.
  DropConstraint(*j);
  joint._entry = nullptr;
  SwapRemove(_joints, j->index);
}

void PhysicsWorldImpl::JointChanged(FixedJoint& joint) {
  if (!joint._entry) return;
  _scene.NoteStructureChange();
  DropConstraint(*joint._entry);
  _structureDirty = true;
}

void PhysicsWorldImpl::BreakJoint(FixedJoint& joint) {
  if (joint._broken) return;
  // Set first, so that a repeated call returns at once and AddJoint refuses the joint from here
  // on.
  joint._broken = true;
  RemoveJoint(joint);
  _scene.Destroy(joint);
}

bool PhysicsWorldImpl::JointHolding(const FixedJoint& joint) const {
  return joint._entry && joint._entry->constraint;
}

void PhysicsWorldImpl::DropConstraint(JointEntry& j) {
  if (j.constraint) {
    _world->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  j.a = nullptr;
  j.b = nullptr;
}

void PhysicsWorldImpl::BuildJoint(JointEntry& j) {
  FixedJoint& joint = *j.joint;
  // Prepare calls this for every joint, so one that already has its constraint stops here.
  if (j.constraint || joint._broken) return;
  auto* own = joint.GetComponent<Rigidbody>();
  BodyEntry* a = own ? own->_entry : nullptr;
  if (!a || !a->inWorld) {
    if (!j.warned) {
      LogWarning("physics.joint_without_body",
                 "the fixed joint on '{}' needs a running rigid body on the same object",
                 joint.Owner().Name());
      j.warned = true;
    }
    return;
  }
  Rigidbody* connected = joint._connectedBody.Get();
  // A joint that once had a connected body and lost it breaks; one that never had any is fixed to
  // the world below.
  if (joint._hadConnectedBody && !connected) {
    BreakJoint(joint);
    return;
  }
  BodyEntry* b = connected ? connected->_entry : nullptr;
  if (connected && (!b || !b->inWorld)) return;  // waits until the connected body runs
  if (b == a) {
    LogWarning("physics.joint_to_itself", "the fixed joint on '{}' is connected to its own body",
               joint.Owner().Name());
    return;
  }
  const btTransform poseA = a->body->getWorldTransform();
  if (b) {
    // A's pose as seen from B, so the bodies keep the relative pose they have now: with A at x = 5
    // and B at x = 2, both unrotated, the frame lies at x = 3 in B.
    const btTransform frameInB = b->body->getWorldTransform().inverse() * poseA;
    j.constraint = std::make_unique<btFixedConstraint>(*a->body, *b->body,
                                                       btTransform::getIdentity(), frameInB);
  } else {
    j.constraint = std::make_unique<btFixedConstraint>(*a->body, btTypedConstraint::getFixedBody(),
                                                       btTransform::getIdentity(), poseA);
  }
  // Axes 0 to 2 are linear and 3 to 5 angular.
  for (int axis = 0; axis < 6; ++axis) {
    j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, JOINT_STOP_ERP, axis);
  }
  // The true turns off collisions between the two linked bodies.
  _world->addConstraint(j.constraint.get(), true);
  j.a = a;
  j.b = b;
}

}  // namespace platform
