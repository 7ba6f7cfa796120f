/*
 * Finds the nearest collider along a ray. Scene changes are first carried over to Bullet and the
 * bounding boxes updated, so the ray meets the current poses even between steps. Bullet then
 * reports candidates to a local callback, which filters them and keeps the nearest, and its hit
 * fraction is turned back into a distance and a point.
 */
#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// The default maxDistance is infinite, which would give the ray an end point that is not finite.
constexpr float MAX_RAY_DISTANCE = 1e6f;

}  // namespace

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    TriggerQuery triggers) {
  const float length = glm::length(direction);
  // The negated tests also turn away NaN.
  if (!(length > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  SyncFromScene();
  Prepare();
  _world->updateAabbs();
  const Vec3 unit = direction / length;
  const float reach = std::min(maxDistance, MAX_RAY_DISTANCE);
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);

  struct Nearest final : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = ALL_LAYERS;
    bool hitTriggers = false;
    ColliderEntry* hit = nullptr;
    btVector3 normal{0.0f, 1.0f, 0.0f};
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound body this index is the child's; -1 makes ResolveCollider fall back to the
      // first solid.
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderEntry* c = ResolveCollider(r.m_collisionObject, child);
      if (!c || (mask & LayerBit(c->layer)) == 0 || (c->isTrigger && !hitTriggers)) {
        // Returning the old fraction leaves the ray's reach unchanged, so a collider behind a
        // filtered one can still be hit.
        return m_closestHitFraction;
      }
      // The test of hit lets a first hit at the very end of the ray count, where the fraction
      // equals its starting value of 1.
      if (r.m_hitFraction >= m_closestHitFraction && hit) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hit = c;
      normal = normalInWorld
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } callback;
  callback.mask = layerMask;
  callback.hitTriggers = triggers == TriggerQuery::Hit;
  _world->rayTest(from, to, callback);
  if (!callback.hit) return std::nullopt;
  RaycastHit hit;
  // The fraction is of the capped reach: 0.2 of a reach of 50 is a distance of 10.
  hit.distance = reach * callback.m_closestHitFraction;
  hit.point = origin + unit * hit.distance;
  hit.normal = glm::normalize(FromBt(callback.normal));
  hit.collider = callback.hit->ref;
  if (callback.hit->body) hit.rigidbody = callback.hit->body->ref;
  return hit;
}

}  // namespace platform
