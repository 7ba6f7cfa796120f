#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <array>

#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/internal/bullet_allocator.h"
#include "platform/physics/internal/world_state.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// The broadphase's pair cache doubles its tables whenever more pairs overlap than ever before.
// Running it up to a working size once, with stand-in proxies and before any filter is set,
// spares the steps of a run that allocation.
void WarmUpPairCache(btOverlappingPairCache& cache, btDispatcher& dispatcher) {
  constexpr int PROXIES = 48;  // 1128 pairs
  std::array<btBroadphaseProxy, PROXIES> proxies{};
  for (int i = 0; i < PROXIES; ++i) {
    proxies[i].m_uniqueId = i + 1;
    proxies[i].m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
    proxies[i].m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  }
  for (int i = 0; i < PROXIES; ++i) {
    for (int j = i + 1; j < PROXIES; ++j) cache.addOverlappingPair(&proxies[i], &proxies[j]);
  }
  for (int i = 0; i < PROXIES; ++i) {
    for (int j = i + 1; j < PROXIES; ++j) {
      cache.removeOverlappingPair(&proxies[i], &proxies[j], &dispatcher);
    }
  }
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(Scene& scene) : _scene(scene) {
  UseBulletAllocator();
  _emptyShape = std::make_unique<btEmptyShape>();
  _subtreeColliders.reserve(64);
  _layerMasks.fill(ALL_LAYERS);
  _configuration = std::make_unique<btDefaultCollisionConfiguration>();
  _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                     _solver.get(), _configuration.get());
  _world->setGravity(ToBt(PhysicsWorld::DEFAULT_GRAVITY));
  // Static colliders are re-boxed by hand when they move; Bullet re-boxes the active ones.
  _world->setForceUpdateAllAabbs(false);
  WarmUpPairCache(*_world->getPairCache(), *_dispatcher);
  // Moving boxes are stretched ahead of their motion by their own half size, so a runner's
  // parts re-box every few steps rather than every step; contacts stay exact.
  _broadphase->m_prediction = 1.0f;
  // The trees' traversal stacks, which Bullet sizes on first use, in the middle of a run.
  for (btDbvt& tree : _broadphase->m_sets) tree.m_stkStack.reserve(256);
  _world->getPairCache()->setOverlapFilterCallback(&_pairFilter);
  // Bullet's hooks for the children of compound shapes; the same stateless function for every
  // world, so setting it again is harmless.
  gCompoundChildShapePairCallback = &ChildShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
  _points.reserve(256);
  _pairs.reserve(256);
  _nextPairs.reserve(256);
  _events.reserve(64);
  _eventPoints.reserve(256);
  _sidePoints.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& j : _joints) {
    DropConstraint(*j);
    j->joint->_entry = nullptr;
  }
  for (auto& b : _bodies) {
    TakeOutOfWorld(*b);
    b->rb->_entry = nullptr;
  }
  for (auto& c : _colliders) {
    if (c->object) _world->removeCollisionObject(c->object.get());
    c->collider->_entry = nullptr;
  }
  _joints.clear();
  _bodies.clear();
  _colliders.clear();
  _world.reset();
}

void PhysicsWorldImpl::SetGravity(const Vec3& gravity) {
  _world->setGravity(ToBt(gravity));
  // Bodies take the world's gravity when added: rebuild those that use it.
  for (auto& b : _bodies) b->dirty = true;
  _structureDirty = true;
}

void PhysicsWorldImpl::Prepare() {
  if (!_structureDirty) return;
  _structureDirty = false;
  for (const Ref<Rigidbody>& added : _newBodies) {
    Rigidbody* rb = added.Get();
    if (!rb || !rb->_entry) continue;
    _subtreeColliders.clear();
    rb->Owner().GetComponentsInChildren(_subtreeColliders);
    for (Collider* c : _subtreeColliders) {
      ColliderEntry* e = c->_entry;
      if (e && !e->dirty && FindBodyFor(*c) != e->body) e->dirty = true;
    }
  }
  _newBodies.clear();
  // By index: building may not add or remove entries, but keep to one order for determinism.
  for (std::size_t i = 0; i < _colliders.size(); ++i) {
    if (_colliders[i]->dirty) BuildCollider(*_colliders[i]);
  }
  for (auto& b : _bodies) {
    if (b->dirty || !b->inWorld) {
      // A rebuilt body keeps its constraints; re-adding it to the world is enough for them.
      BuildBody(*b);
    }
  }
  if (_filtersDirty) {
    _filtersDirty = false;
    for (auto& e : _colliders) {
      if (e->object) {
        TagObject(*e->object, e.get(), KIND_COLLIDER, LayerBit(e->layer));
        _world->refreshBroadphaseProxy(e->object.get());
      }
    }
    for (auto& b : _bodies) {
      TagObject(*b->body, b.get(), KIND_BODY, static_cast<std::uint32_t>(b->body->getUserIndex2()));
      _world->refreshBroadphaseProxy(b->body.get());
    }
  }
  // By index and backwards: a joint that breaks here removes itself.
  for (std::size_t i = _joints.size(); i-- > 0;) {
    if (i < _joints.size()) BuildJoint(*_joints[i]);
  }
}

void PhysicsWorldImpl::Step(float seconds) {
  SyncFromScene();
  Prepare();
  for (auto& b : _bodies) {
    if (b->inWorld) ApplyPending(*b);
  }
  _world->stepSimulation(seconds, 0);
  WriteBack();
  CollectContacts();
  Dispatch();
}

PhysicsWorld::PhysicsWorld(Scene& scene) : _impl(std::make_unique<PhysicsWorldImpl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const { return _impl->Gravity(); }
void PhysicsWorld::SetGravity(const Vec3& gravity) { _impl->SetGravity(gravity); }
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  _impl->SetLayersCollide(a, b, collide);
}
bool PhysicsWorld::LayersCollide(int a, int b) const { return _impl->LayersCollide(a, b); }
std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                TriggerQuery triggers) {
  return _impl->Raycast(origin, direction, maxDistance, layerMask, triggers);
}
void PhysicsWorld::PhysicsStep(float stepSeconds) { _impl->Step(stepSeconds); }

}  // namespace platform
