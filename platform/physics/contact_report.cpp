/*
 * Turns Bullet's contact points into events for pairs of colliders that have just begun to touch,
 * then calls the components on both sides. CollectContacts filters the points, groups them by pair
 * and queues an event for each pair absent from the previous collection. Dispatch then hands every
 * queued event to Deliver twice, once from each collider's side.
 */
#include <algorithm>
#include <cstddef>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Solid colliders closer than this count as touching, so that a resting contact does not flicker
// in and out; triggers count only when they overlap.
constexpr float CONTACT_OFFSET = 0.01f;

}  // namespace

void PhysicsWorldImpl::CollectContacts() {
  _points.clear();
  std::uint32_t sequence = 0;
  const int manifolds = _dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      ColliderEntry* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
      ColliderEntry* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->isTrigger || c1->isTrigger;
      // A gap of 0.005 counts as touching for two solid colliders but not when either is a
      // trigger.
      if (pt.getDistance() > (trigger ? 0.0f : CONTACT_OFFSET)) continue;
      if (!LayersCollide(c0->layer, c1->layer)) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      // The lower id always goes first, so a pair has one key whichever order Bullet holds it in.
      // Swapping the sides means the normal must flip too, to keep pointing from the second
      // collider towards the first.
      if (c1->id < c0->id) {
        std::swap(c0, c1);
        normal = -normal;
      }
      const Vec3 position =
          (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      // Ids 7 and 3 arrive here as 3 and 7, giving the key (3 << 32) | 7.
      _points.push_back({(static_cast<std::uint64_t>(c0->id) << 32) | c1->id, sequence++, c0, c1,
                         ContactPoint{position, normal, pt.getDistance()}});
    }
  }
  // std::sort may reorder equal elements, so the sequence number keeps a pair's points in the
  // order they were collected.
  std::sort(_points.begin(), _points.end(), [](const RawPoint& x, const RawPoint& y) {
    return x.key != y.key ? x.key < y.key : x.sequence < y.sequence;
  });

  _events.clear();
  _eventPoints.clear();
  _nextPairs.clear();
  for (std::size_t i = 0; i < _points.size();) {
    std::size_t end = i + 1;
    while (end < _points.size() && _points[end].key == _points[i].key) ++end;
    const RawPoint& first = _points[i];
    // Keys are added in ascending order and once per pair, which the binary search needs when this
    // list becomes _pairs.
    _nextPairs.push_back(first.key);
    if (!std::binary_search(_pairs.begin(), _pairs.end(), first.key)) {
      const std::size_t begin = _eventPoints.size();
      for (std::size_t k = i; k < end; ++k) _eventPoints.push_back(_points[k].point);
      // Holds Refs and index ranges instead of raw pointers: callbacks may destroy a collider or
      // body before its event is delivered, and _eventPoints can still reallocate while it grows.
      _events.push_back({first.a->ref, first.b->ref,
                         first.a->body ? first.a->body->ref : Ref<Rigidbody>(),
                         first.b->body ? first.b->body->ref : Ref<Rigidbody>(),
                         first.a->isTrigger || first.b->isTrigger, begin, _eventPoints.size()});
    }
    i = end;
  }
  // A pair that has separated drops out here, so it is reported again if it touches later.
  _pairs.swap(_nextPairs);
}

void PhysicsWorldImpl::Deliver(const PendingEvent& e, bool sideA) {
  const Ref<Collider>& self = sideA ? e.a : e.b;
  const Ref<Collider>& other = sideA ? e.b : e.a;
  const Ref<Rigidbody>& selfBody = sideA ? e.bodyA : e.bodyB;
  const Ref<Rigidbody>& otherBody = sideA ? e.bodyB : e.bodyA;
  // Asked again before every callback, because the one before may have disabled or destroyed
  // either collider.
  auto live = [&] {
    return self && other && self->IsActiveAndEnabled() && other->IsActiveAndEnabled();
  };
  if (!live()) return;

  Contact contact;
  if (!e.trigger) {
    _sidePoints.assign(_eventPoints.begin() + static_cast<std::ptrdiff_t>(e.begin),
                       _eventPoints.begin() + static_cast<std::ptrdiff_t>(e.end));
    if (!sideA) {
      // Stored normals point towards side A, so side B gets them reversed, in the scratch copy
      // only.
      for (ContactPoint& p : _sidePoints) p.normal = -p.normal;
    }
  }
  // Both the collider's object and, when the body sits on an ancestor, the body's object hear it.
  Ref<Object> targets[2] = {Ref<Object>(self->Owner()), Ref<Object>()};
  // A body on the collider's own object adds no second target, or its components would be called
  // twice.
  if (Rigidbody* body = selfBody.Get(); body && &body->Owner() != &self->Owner()) {
    targets[1] = Ref<Object>(body->Owner());
  }
  for (const Ref<Object>& target : targets) {
    for (std::size_t i = 0;; ++i) {
      // The object and its component count are read afresh each time round, since a callback can
      // change both.
      Object* o = target.Get();
      if (!o || i >= o->Components().size() || !live()) break;
      Component& c = *o->Components()[i];
      if (e.trigger) {
        if (c._running) c.OnTriggerEntered(*other);
      } else {
        contact.thisCollider = self.Get();
        contact.otherCollider = other.Get();
        contact.thisBody = selfBody.Get();
        contact.otherBody = otherBody.Get();
        contact.points = _sidePoints;
        if (c._running) c.OnContact(contact);
      }
    }
  }
}

void PhysicsWorldImpl::Dispatch() {
  // Every pair was collected before the first call: what a callback changes waits for the next
  // step. By index, so that nothing here depends on the vector staying put.
  for (std::size_t i = 0; i < _events.size(); ++i) {
    Deliver(_events[i], true);
    Deliver(_events[i], false);
  }
  _events.clear();
}

}  // namespace platform
