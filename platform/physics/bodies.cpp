/*
 * Ties colliders and rigidbodies to Bullet objects through entries that the components point back
 * to. Adding, removing or changing a component edits the lists and raises dirty flags;
 * BuildCollider and BuildBody then make the Bullet objects, colliders first, since a body takes up
 * their shapes. A dynamic body carries its solid colliders' shapes, while static colliders,
 * triggers and a kinematic body's solids are objects of their own. ApplyPending feeds stored
 * velocities and forces into Bullet, and WriteBack copies velocities, sleep state and poses out.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/internal/shape_builder.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

constexpr float FRICTION = 0.6f;

// Bullet's linear damping d slows a body by (1 - d)^dt a step; drag slows it by 1 / (1 + drag dt).
float DampingFromDrag(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float dt = Clock::FIXED_STEP;
  // Solves (1 - d)^dt = 1 / (1 + drag dt) for d. With a step of 0.02 and drag 1, for example, d =
  // 1 - (1 / 1.02)^50, about 0.63.
  return Clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// The caller owns `warned`, and nothing here clears it, so an object whose pose stays bad logs
// once instead of on every attempt.
void ReportBadPose(const Object& owner, bool& warned) {
  if (warned) return;
  LogError("physics.bad_pose",
           "'{}' has a position or rotation that is not a finite number; its collider keeps its "
           "last pose",
           owner.Name());
  warned = true;
}

// Null both without a rigidbody and with one that has no entry, not yet added or already removed;
// BuildCollider then treats the collider as having no body.
BodyEntry* PhysicsWorldImpl::FindBodyFor(Collider& collider) const {
  Rigidbody* rb = collider.AttachedRigidbody();
  return rb ? rb->_entry : nullptr;
}

// Makes the entry alone; BuildCollider adds shape and Bullet object. Entries are held by
// unique_ptr, so raw pointers to them survive growth of `_colliders`.
void PhysicsWorldImpl::AddCollider(Collider& collider) {
  if (collider._entry) return;
  auto entry = std::make_unique<ColliderEntry>();
  entry->collider = &collider;
  entry->owner = &collider.Owner();
  entry->transform = &collider.GetTransform();
  entry->ref = Ref<Collider>(collider);
  entry->id = _nextColliderId++;
  entry->index = _colliders.size();
  collider._entry = entry.get();
  _colliders.push_back(std::move(entry));
  _structureDirty = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider) {
  ColliderEntry* e = collider._entry;
  if (!e) return;
  DetachCollider(*e);
  collider._entry = nullptr;
  SwapRemove(_colliders, e->index);
}

void PhysicsWorldImpl::ColliderChanged(Collider& collider) {
  if (!collider._entry) return;
  _scene.NoteStructureChange();
  collider._entry->dirty = true;
  _structureDirty = true;
}

void PhysicsWorldImpl::AddBody(Rigidbody& rb) {
  if (rb._entry) return;
  auto entry = std::make_unique<BodyEntry>();
  entry->rb = &rb;
  entry->transform = &rb.GetTransform();
  entry->ref = Ref<Rigidbody>(rb);
  entry->index = _bodies.size();
  rb._entry = entry.get();
  _bodies.push_back(std::move(entry));
  // Colliders on and below it (static until now, or on an ancestor's body) move over to it.
  _newBodies.emplace_back(rb);
  _structureDirty = true;
}

// Order matters: joints let go first, then the body and its triggers' objects leave the world, and
// last the entry goes. The colliders stay on as dirty entries without a body.
void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
  BodyEntry* b = rb._entry;
  if (!b) return;
  // Backwards: a joint that breaks removes itself, swapping the last one into its place.
  for (std::size_t i = _joints.size(); i-- > 0;) {
    // The list may have shrunk by more than one during a break, so the index is checked again.
    if (i >= _joints.size()) continue;
    JointEntry& j = *_joints[i];
    const bool connectedGoes = j.joint->_connectedBody.Get() == &rb;
    if (j.a != b && j.b != b && !connectedGoes) continue;
    DropConstraint(j);
    // A joint whose connected body goes away breaks; one whose own body goes away waits for it.
    if (connectedGoes) BreakJoint(*j.joint);
  }
  TakeOutOfWorld(*b);
  for (ColliderEntry* s : b->solids) {
    s->body = nullptr;
    s->dirty = true;
  }
  for (ColliderEntry* t : b->triggers) {
    if (t->object) _world->removeCollisionObject(t->object.get());
    t->object.reset();
    t->body = nullptr;
    t->dirty = true;
  }
  rb._entry = nullptr;
  SwapRemove(_bodies, b->index);
  _structureDirty = true;
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
  if (!rb._entry) return;
  _scene.NoteStructureChange();
  rb._entry->dirty = true;
  _structureDirty = true;
}

// Undoes the collider's ties to world and body but keeps its shape. A dynamic body comes out of
// the world as a whole and is left dirty, for BuildBody to put back without this collider.
void PhysicsWorldImpl::DetachCollider(ColliderEntry& e) {
  if (e.object) {
    _world->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (e.body) {
    BodyEntry& b = *e.body;
    // A running kinematic body's colliders stand alone; a dynamic body holds their shapes.
    const bool standsAlone = b.inWorld && b.kinematic;
    if (std::erase(b.solids, &e) > 0 && !standsAlone) {
      // Take the body out before the shape goes.
      TakeOutOfWorld(b);
      b.dirty = true;
      _structureDirty = true;
    }
    std::erase(b.triggers, &e);
    e.body = nullptr;
  }
  e.childIndex = -1;
}

// Detaches first, because assigning the new shape lets go of the old one, which a body or object
// may still use. Static colliders, triggers and a running kinematic body's solids enter the world
// at once; other solids wait for BuildBody.
void PhysicsWorldImpl::BuildCollider(ColliderEntry& e) {
  DetachCollider(e);
  Collider& c = *e.collider;
  const Transform& t = c.GetTransform();
  e.world = t.LocalToWorld();
  e.scale = ScaleOf(e.world);
  e.objectLayer = c.Owner().Layer();
  e.layer = std::clamp(e.objectLayer, 0, Scene::MAX_LAYERS - 1);
  if (e.layer != e.objectLayer) {
    LogError("physics.bad_layer", "'{}' is on layer {}, outside 0..{}: its collider uses layer {}",
             c.Owner().Name(), e.objectLayer, Scene::MAX_LAYERS - 1, e.layer);
  }
  e.parent = t.Parent();
  e.isTrigger = c.IsTrigger();
  if (!std::isfinite(e.scale.x) || !std::isfinite(e.scale.y) || !std::isfinite(e.scale.z)) {
    e.scale = Vec3(1.0f);
  }
  e.shape = BuildShape(c.Geometry(), e.scale);
  e.shape->setUserIndex(e.layer);
  e.shape->setUserPointer(_layerMasks.data());
  e.body = FindBodyFor(c);
  e.dirty = false;

  if (e.body && !e.isTrigger) {
    BodyEntry& b = *e.body;
    b.solids.push_back(&e);
    // A running kinematic body just gains one more part. Otherwise the body leaves the world and
    // BuildBody picks the new solid up: into its shape when dynamic, through AddPart when
    // kinematic.
    if (b.inWorld && b.kinematic && !b.dirty) {
      AddPart(e);
    } else {
      TakeOutOfWorld(b);
      b.dirty = true;
    }
    return;
  }
  AddPart(e);
}

// Gives the collider an object of its own: a kinematic rigid body for a kinematic body's solid, a
// kinematic object without contact response for a body's trigger, a static object otherwise. Needs
// `e.shape` and `e.body` set.
void PhysicsWorldImpl::AddPart(ColliderEntry& e) {
  Collider& c = *e.collider;
  btTransform pose = PoseOf(c.GetTransform(), c.Center());
  if (!AcceptPose(pose, c.Owner(), e.warnedPose)) pose = btTransform::getIdentity();
  if (e.body && !e.isTrigger) {
    // A solid collider of a kinematic body is a kinematic body of its own, moved by its own
    // transform: it pushes dynamic bodies at the speed it moves, and the body needs no compound
    // shape to re-shape whenever its parts move.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, e.shape.get());
    auto part = std::make_unique<btRigidBody>(info);
    part->setCenterOfMassTransform(pose);
    part->setCollisionFlags((part->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    part->forceActivationState(DISABLE_DEACTIVATION);
    part->setFriction(FRICTION);
    part->setRestitution(0.0f);
    TagObject(*part, &e, KIND_COLLIDER, LayerBit(e.layer));
    _world->addRigidBody(part.get(), btBroadphaseProxy::KinematicFilter,
                         btBroadphaseProxy::AllFilter);
    e.object = std::move(part);
    return;
  }
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  e.object->setFriction(FRICTION);
  e.object->setRestitution(0.0f);
  TagObject(*e.object, &e, KIND_COLLIDER, LayerBit(e.layer));
  int flags = e.object->getCollisionFlags();
  if (e.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (e.body) {
    // A trigger of a body: moved with it, and paired with everything, static colliders included.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    e.object->setCollisionFlags(flags);
    // Bullet skips a pair when both objects are inactive. Static colliders are left asleep below,
    // so a trigger that could sleep would miss them.
    e.object->setActivationState(DISABLE_DEACTIVATION);
    e.body->triggers.push_back(&e);
    _world->addCollisionObject(e.object.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter);
  } else {
    e.object->setCollisionFlags(flags);
    e.object->setActivationState(ISLAND_SLEEPING);
    _world->addCollisionObject(e.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
}

// Keeps the body object, its solids list and its triggers, and destroys the separate objects of a
// kinematic body's solids. A second call finds nothing left to remove.
void PhysicsWorldImpl::TakeOutOfWorld(BodyEntry& b) {
  if (b.inWorld) {
    _world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  for (ColliderEntry* s : b.solids) {
    if (s->object) {
      _world->removeCollisionObject(s->object.get());
      s->object.reset();
    }
  }
}

// Creates or refreshes the Bullet body from the rigidbody and its solids, whose shapes
// BuildCollider must have made already. The body stays out of the world while its shape, mass and
// flags change.
void PhysicsWorldImpl::BuildBody(BodyEntry& b) {
  TakeOutOfWorld(b);
  Rigidbody& rb = *b.rb;
  const Transform& t = rb.GetTransform();
  btTransform pose = ToBt(t.Position(), t.Rotation());
  const bool poseOk = AcceptPose(pose, rb.Owner(), b.warnedPose);
  if (!poseOk) pose = btTransform::getIdentity();
  const btTransform inverse = pose.inverse();

  const bool kinematic = rb.IsKinematic();
  // A kinematic body itself touches nothing (its colliders stand alone, see AddPart); a dynamic
  // one carries its colliders' shapes: the one shape when it is centred on the body, else a
  // compound of them all.
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = _emptyShape.get();
  std::uint32_t layers = 0;
  for (ColliderEntry* s : b.solids) {
    s->world = s->collider->GetTransform().LocalToWorld();
    s->childIndex = -1;
  }
  if (!kinematic && !b.solids.empty()) {
    ColliderEntry& first = *b.solids.front();
    if (b.solids.size() == 1 && &first.collider->GetTransform() == &t &&
        first.collider->Center() == Vec3(0.0f)) {
      first.childIndex = 0;
      first.offset = btTransform::getIdentity();
      shape = first.shape.get();
      layers = LayerBit(first.layer);
    } else {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
      for (std::size_t i = 0; i < b.solids.size(); ++i) {
        ColliderEntry& s = *b.solids[i];
        s.childIndex = static_cast<int>(i);
        // The collider's pose in the body's frame: unrotated, a body at (0, 2, 0) and a collider
        // at (1, 2, 0) give (1, 0, 0).
        s.offset = inverse * PoseOf(s.collider->GetTransform(), s.collider->Center());
        // Against a bad body pose the offsets mean nothing, so they fall to identity; testing
        // `poseOk` first skips the colliders' own check.
        if (!poseOk || !AcceptPose(s.offset, s.collider->Owner(), s.warnedPose)) {
          s.offset = btTransform::getIdentity();
        }
        compound->addChildShape(s.offset, s.shape.get());
        layers |= LayerBit(s.layer);
      }
      shape = compound.get();
    }
  }

  // Bullet reads mass 0 as immovable, so a dynamic body gets at least a millionth.
  const float mass = kinematic ? 0.0f : std::max(rb.Mass(), 1e-6f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!kinematic) {
    // A lone shape gives its own inertia even inside a compound, whose inertia Bullet takes from
    // the bounding box.
    if (b.solids.size() == 1) {
      b.solids[0]->shape->calculateLocalInertia(mass, inertia);
    } else if (b.solids.empty()) {
      // A solid ball has 2/5 m r^2: 0.4 x 0.5 x 0.5 = 0.1 for unit mass.
      inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a unit
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }

  const bool fresh = !b.body;
  // Read before `b.kinematic` is overwritten below, to tell a switch to dynamic from a mere
  // rebuild, in which the body keeps its velocity.
  const bool wasKinematic = b.kinematic;
  if (fresh) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
    b.body->setMassProps(mass, inertia);
  }
  b.compound = std::move(compound);  // the old one is no longer referenced by the body
  btRigidBody& body = *b.body;
  body.setCenterOfMassTransform(pose);
  body.setFriction(FRICTION);
  body.setRestitution(0.0f);
  body.setDamping(DampingFromDrag(rb.Drag()), DampingFromDrag(rb.AngularDrag()));
  const RigidbodyConstraints k = rb.Constraints();
  auto free = [&](RigidbodyConstraints flag) { return HasFlag(k, flag) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                 free(RigidbodyConstraints::FreezePositionY),
                                 free(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                  free(RigidbodyConstraints::FreezeRotationY),
                                  free(RigidbodyConstraints::FreezeRotationZ)));
  TagObject(body, &b, KIND_BODY, layers);

  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
  if (kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    if (fresh || wasKinematic) {
      // Made dynamic (or new): it starts from rest, or from the velocity asked for.
      body.setLinearVelocity(ToBt(rb._velocity));
      body.setAngularVelocity(ToBt(rb._angularVelocity));
    }
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0.0f);
  }
  // Set before the body is added: addRigidBody gives world gravity to a dynamic body without this
  // flag. Gravity left from an earlier build is zeroed by hand.
  if (rb.UseGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  body.updateInertiaTensor();
  // Kinematic bodies are filtered like static ones by default and would never meet static
  // colliders: give them a group of their own that pairs with everything.
  _world->addRigidBody(
      &body, kinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter,
      btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  b.kinematic = kinematic;
  b.written = t.LocalToWorld();
  b.dirty = false;
  rb._sleeping = false;
  if (kinematic) {
    for (ColliderEntry* s : b.solids) AddPart(*s);
  }
}

// Moves what the rigidbody has gathered into Bullet. Set velocities go first, so impulses and
// velocity changes add to them instead of being overwritten. `_wakeUp` carries no value; it just
// gets the call as far as activate().
void PhysicsWorldImpl::ApplyPending(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const bool any = rb._velocitySet || rb._angularVelocitySet || rb._wakeUp ||
                   rb._pendingForce != Vec3(0.0f) || rb._pendingTorque != Vec3(0.0f) ||
                   rb._pendingImpulse != Vec3(0.0f) || rb._pendingTorqueImpulse != Vec3(0.0f) ||
                   rb._pendingAngularVelocityChange != Vec3(0.0f);
  if (!any) return;
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
    // Bullet's velocity setters ignore the factors, so frozen axes are masked here: with Y frozen,
    // (3, 4, 0) becomes (3, 0, 0). The impulse and force calls apply the factors themselves.
    if (rb._velocitySet) body.setLinearVelocity(ToBt(rb._velocity) * body.getLinearFactor());
    if (rb._angularVelocitySet) {
      body.setAngularVelocity(ToBt(rb._angularVelocity) * body.getAngularFactor());
    }
    body.applyCentralImpulse(ToBt(rb._pendingImpulse));
    body.applyTorqueImpulse(ToBt(rb._pendingTorqueImpulse));
    body.setAngularVelocity(body.getAngularVelocity() +
                            ToBt(rb._pendingAngularVelocityChange) * body.getAngularFactor());
    body.applyCentralForce(ToBt(rb._pendingForce));
    body.applyTorque(ToBt(rb._pendingTorque));
    body.activate(true);
  }
  // Cleared for kinematic bodies as well, so nothing gathered while kinematic bursts out when the
  // body turns dynamic.
  rb._velocitySet = rb._angularVelocitySet = rb._wakeUp = false;
  rb._pendingForce = rb._pendingTorque = rb._pendingImpulse = Vec3(0.0f);
  rb._pendingTorqueImpulse = rb._pendingAngularVelocityChange = Vec3(0.0f);
}

// Copies Bullet's results to the components; bodies out of the world keep their old values. A
// kinematic body's pose is not written, as its transform leads, and a sleeping body's transform is
// left untouched.
void PhysicsWorldImpl::WriteBack() {
  for (auto& owned : _bodies) {
    BodyEntry& b = *owned;
    if (!b.inWorld) continue;
    Rigidbody& rb = *b.rb;
    const btRigidBody& body = *b.body;
    rb._velocity = FromBt(body.getLinearVelocity());
    rb._angularVelocity = FromBt(body.getAngularVelocity());
    if (b.kinematic) continue;
    rb._sleeping = !body.isActive();
    if (rb._sleeping) continue;
    const btTransform& pose = body.getWorldTransform();
    Transform& t = *b.transform;
    t.SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    b.written = t.LocalToWorld();
  }
}

}  // namespace platform
