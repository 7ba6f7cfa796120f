/*
 * Decides which colliders may touch, from a table with one bit mask per layer. Whole objects are
 * filtered in the broadphase by masks that TagObject stores on them, and the child shapes of
 * compound bodies by ChildShapesCollide, which reads the table itself. A change to the table
 * reaches the stored masks at the next Prepare.
 */
#include "platform/core/log.h"
#include "platform/physics/internal/world_state.h"

namespace platform {

bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* masks = static_cast<const std::uint32_t*>(a->getUserPointer());
  const int la = a->getUserIndex();
  const int lb = b->getUserIndex();
  // A pair without a mask table or with a layer out of range is let through.
  if (!masks || la < 0 || lb < 0 || la >= Scene::MAX_LAYERS || lb >= Scene::MAX_LAYERS) {
    return true;
  }
  // With la = 2, lb = 3 and masks[2] = 0b1000, the shift leaves 1 and the shapes collide.
  return ((masks[la] >> lb) & 1u) != 0;
}

void PhysicsWorldImpl::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Scene::MAX_LAYERS || b >= Scene::MAX_LAYERS) {
    LogError("physics.bad_layer", "layer collision: layers {} and {} must lie in 0..{}", a, b,
             Scene::MAX_LAYERS - 1);
    return;
  }
  // Both rows change together: the filters read only one side's row and count on the table being
  // symmetric.
  if (collide) {
    _layerMasks[a] |= LayerBit(b);
    _layerMasks[b] |= LayerBit(a);
  } else {
    _layerMasks[a] &= ~LayerBit(b);
    _layerMasks[b] &= ~LayerBit(a);
  }
  // Prepare returns early unless _structureDirty is set, so _filtersDirty alone would not refresh
  // the masks.
  _filtersDirty = true;
  _structureDirty = true;
}

// The union of the rows of all given layers: an object with parts on layers 0 and 2 passes the
// broadphase if either may collide, and the child filter then decides part by part.
std::uint32_t PhysicsWorldImpl::CollidesWith(std::uint32_t layers) const {
  std::uint32_t result = 0;
  for (int i = 0; i < Scene::MAX_LAYERS; ++i) {
    if (layers & LayerBit(i)) result |= _layerMasks[i];
  }
  return result;
}

bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                           btBroadphaseProxy* p1) const {
  // Once a filter callback is set, Bullet no longer makes this group and mask test itself.
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // The colliders of one body never touch each other.
  const BodyEntry* b0 = OwnerBody(o0);
  // Static colliders have no body, and two null owners must not count as one body.
  if (b0 && b0 == OwnerBody(o1)) return false;
  // User index 2: the layers on the object; 3: the layers those collide with.
  return (static_cast<std::uint32_t>(o0->getUserIndex3()) &
          static_cast<std::uint32_t>(o1->getUserIndex2())) != 0;
}

BodyEntry* PhysicsWorldImpl::OwnerBody(const btCollisionObject* object) {
  if (object->getUserIndex() == KIND_BODY) return static_cast<BodyEntry*>(object->getUserPointer());
  if (object->getUserIndex() == KIND_COLLIDER) {
    return static_cast<ColliderEntry*>(object->getUserPointer())->body;
  }
  return nullptr;
}

void PhysicsWorldImpl::TagObject(btCollisionObject& object, void* entry, int kind,
                                 std::uint32_t layers) const {
  object.setUserPointer(entry);
  object.setUserIndex(kind);
  // The casts keep all 32 bits; the pair filter casts back before it tests them.
  object.setUserIndex2(static_cast<int>(layers));
  object.setUserIndex3(static_cast<int>(CollidesWith(layers)));
}

}  // namespace platform
