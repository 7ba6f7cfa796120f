#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/shape_builder.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Above this a child collider's offset from its body counts as moved.
constexpr float OFFSET_TOLERANCE = 1e-5f;

// Equal bit for bit: a quick first test, as most colliders do not move (a matrix that differs
// only in a zero's sign is still compared as numbers after it).
bool SameBits(const Mat4& a, const Mat4& b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
  return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

// Asks for every cache line of an object (the sync reads fields all over an entry and its
// transform's matrix).
template <class T>
void Prefetch(const T* object) {
  const char* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(bytes + offset);
}

}  // namespace

void PhysicsWorldImpl::SyncFromScene() {
  const std::uint64_t structure = _scene.StructureChanges();
  _structureSettled = _syncedOnce && structure == _syncedStructure;
  _syncedStructure = structure;
  _syncedOnce = true;
  // Most colliders stand still, and the loop's time goes in fetching their entries and
  // transforms: ask for those a few entries ahead.
  constexpr std::size_t ENTRY_AHEAD = 4;
  constexpr std::size_t TRANSFORM_AHEAD = 2;
  const std::size_t count = _colliders.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + ENTRY_AHEAD < count) Prefetch(_colliders[i + ENTRY_AHEAD].get());
    if (i + TRANSFORM_AHEAD < count) Prefetch(_colliders[i + TRANSFORM_AHEAD]->transform);
    ColliderEntry& e = *_colliders[i];
    if (e.dirty) continue;
    const Collider& c = *e.collider;
    const Transform& t = *e.transform;
    if (!_structureSettled && (e.owner->Layer() != e.objectLayer || t.Parent() != e.parent)) {
      e.dirty = true;
      _structureDirty = true;
      continue;
    }
    if (e.body) continue;  // moved with its body, below
    const Mat4& m = t.LocalToWorld();
    if (SameBits(m, e.world) || m == e.world) continue;
    if (ScaleChanged(m, e.world, e.scale) && !FollowScale(e, m)) continue;
    const btTransform pose = PoseOf(t, c.Center());
    if (!AcceptPose(pose, *e.owner, e.warnedPose)) continue;
    e.world = m;
    e.object->setWorldTransform(pose);
    _world->updateSingleAabb(e.object.get());
  }

  for (auto& owned : _bodies) {
    BodyEntry& b = *owned;
    if (b.dirty || !b.inWorld) continue;
    const Transform& t = *b.transform;
    const Mat4& m = t.LocalToWorld();
    const bool moved = m != b.written;
    if (moved) {
      const btTransform pose = ToBt(t.Position(), t.Rotation());
      if (!AcceptPose(pose, b.rb->Owner(), b.warnedPose)) continue;
      if (b.kinematic) {
        // Bullet derives the kinematic body's velocity from this and its last pose.
        b.body->setWorldTransform(pose);
      } else {
        // Moved by hand: teleport, keeping its velocity.
        b.body->setCenterOfMassTransform(pose);
        b.body->activate(true);
      }
      b.written = m;
    }
    if (b.kinematic) {
      for (ColliderEntry* s : b.solids) SyncPart(*s, t);
    } else {
      SyncOffsets(b, t, moved);
    }
    for (ColliderEntry* trigger : b.triggers) SyncPart(*trigger, t);
  }
}

// A collider of a body that has a collision object of its own: a trigger, or a solid collider of
// a kinematic body. It follows its own transform.
bool PhysicsWorldImpl::FollowScale(ColliderEntry& e, const Mat4& world) {
  const Vec3 scale = ScaleOf(world);
  if (ResizeSphereInPlace(*e.shape, e.collider->Geometry(), scale)) {
    e.scale = scale;
    return true;
  }
  e.dirty = true;
  _structureDirty = true;
  return false;
}

void PhysicsWorldImpl::SyncPart(ColliderEntry& e, const Transform& bodyTransform) {
  if (e.dirty || !e.object) return;
  const Transform& ct = *e.transform;
  const Mat4& cm = ct.LocalToWorld();
  if (cm == e.world) return;
  // A part moved out from under its body by re-parenting an ancestor belongs elsewhere now; a
  // new scale re-sizes or rebuilds its shape.
  if (!_structureSettled && &ct != &bodyTransform && !ct.IsChildOf(bodyTransform)) {
    e.dirty = true;
    _structureDirty = true;
    return;
  }
  if (ScaleChanged(cm, e.world, e.scale) && !FollowScale(e, cm)) return;
  const btTransform pose = PoseOf(ct, e.collider->Center());
  if (!AcceptPose(pose, *e.owner, e.warnedPose)) return;
  e.world = cm;
  // For a kinematic part Bullet derives its velocity from this and its last pose.
  e.object->setWorldTransform(pose);
}

// The solid colliders of a dynamic body, whose shapes it carries: their offsets follow their
// transforms when these move relative to the body.
void PhysicsWorldImpl::SyncOffsets(BodyEntry& b, const Transform& t, bool bodyMoved) {
  bool offsetsChanged = false;
  for (ColliderEntry* s : b.solids) {
    const Transform& ct = *s->transform;
    const Mat4& cm = ct.LocalToWorld();
    if (cm == s->world && !bodyMoved) continue;
    if (ScaleChanged(cm, s->world, s->scale) ||
        (!_structureSettled && &ct != &t && !ct.IsChildOf(t))) {
      s->dirty = true;
      b.dirty = true;
      _structureDirty = true;
      return;
    }
    s->world = cm;
    if (&ct == &t || !b.compound) continue;  // on the body's own object it moves with the body
    const btTransform offset =
        b.body->getWorldTransform().inverse() * PoseOf(ct, s->collider->Center());
    if (!AcceptPose(offset, *s->owner, s->warnedPose)) continue;
    const bool shifted = (offset.getOrigin() - s->offset.getOrigin()).length2() >
                             OFFSET_TOLERANCE * OFFSET_TOLERANCE ||
                         std::abs(std::abs(offset.getRotation().dot(s->offset.getRotation())) -
                                  1.0f) > OFFSET_TOLERANCE;
    if (!shifted) continue;
    s->offset = offset;
    b.compound->updateChildTransform(s->childIndex, offset, false);
    offsetsChanged = true;
  }
  if (offsetsChanged) {
    b.compound->recalculateLocalAabb();
    b.body->activate(true);
  }
}

}  // namespace platform
