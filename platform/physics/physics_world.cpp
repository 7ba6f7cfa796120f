#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Solid colliders closer than this count as touching, so that a resting contact does not flicker
// in and out; triggers count only when they overlap.
constexpr float CONTACT_OFFSET = 0.01f;
constexpr float FRICTION = 0.6f;
constexpr float JOINT_STOP_ERP = 0.8f;
constexpr float HULL_MARGIN = 0.005f;
constexpr float MIN_EXTENT = 1e-4f;
// Above this a child collider's offset from its body counts as moved.
constexpr float OFFSET_TOLERANCE = 1e-5f;
constexpr float MAX_RAY_DISTANCE = 1e6f;

// What a btCollisionObject's user pointer points at.
constexpr int KIND_COLLIDER = 1;
constexpr int KIND_BODY = 2;

// Bullet's heap use goes through operator new like ours, so that allocation counts see it, and
// its small blocks are recycled: its broadphase frees and makes a tree node each time a body
// falls asleep or wakes, and a steady frame should not touch the heap. Bullet's allocation hook
// is process-wide, so this cache is too; like the rest of the engine it is for the main thread
// only. Freed blocks stay in the cache (reachable, so leak checkers stay quiet). The hook is set
// before the first Bullet object exists and never changed, so every block is freed by the pair of
// functions that allocated it. Under
// AddressSanitizer every block goes back to the heap, so that a use after free inside Bullet is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
void* BulletAllocate(std::size_t size) { return ::operator new(size); }
void BulletFree(void* block) { ::operator delete(block); }
#else
class BulletBlocks {
 public:
  void* Allocate(std::size_t size) {
    const std::size_t sizeClass = std::max<std::size_t>(1, (size + GRANULE - 1) / GRANULE);
    if (sizeClass >= CLASSES) {
      auto* block = static_cast<unsigned char*>(::operator new(size + HEADER));
      *reinterpret_cast<std::size_t*>(block) = CLASSES;
      return block + HEADER;
    }
    unsigned char* block = _free[sizeClass];
    if (block) {
      _free[sizeClass] = *reinterpret_cast<unsigned char**>(block + HEADER);
    } else {
      block = static_cast<unsigned char*>(::operator new((sizeClass * GRANULE) + HEADER));
    }
    *reinterpret_cast<std::size_t*>(block) = sizeClass;
    return block + HEADER;
  }

  void Free(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - HEADER;
    const std::size_t sizeClass = *reinterpret_cast<std::size_t*>(block);
    if (sizeClass >= CLASSES) {
      ::operator delete(block);
      return;
    }
    *reinterpret_cast<unsigned char**>(block + HEADER) = _free[sizeClass];
    _free[sizeClass] = block;
  }

 private:
  static constexpr std::size_t GRANULE = 16;
  static constexpr std::size_t CLASSES = 33;  // blocks up to 512 bytes are kept
  static constexpr std::size_t HEADER = 16;   // keeps the block as aligned as operator new's
  std::array<unsigned char*, CLASSES> _free{};
};

BulletBlocks& Blocks() {
  static BulletBlocks blocks;
  return blocks;
}
void* BulletAllocate(std::size_t size) { return Blocks().Allocate(size); }
void BulletFree(void* block) { Blocks().Free(block); }
#endif

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform ToBt(const Vec3& position, const Quat& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

Vec3 ScaleOf(const Mat4& m) {
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool SameBasis(const Mat4& a, const Mat4& b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Whether a transform whose basis moved from `was` to `now` changed its scale, not only its
// rotation (which leaves the column lengths equal but for rounding).
bool ScaleChanged(const Mat4& now, const Mat4& was, const Vec3& builtFor) {
  if (SameBasis(now, was)) return false;
  const Vec3 scale = ScaleOf(now);
  for (int i = 0; i < 3; ++i) {
    if (std::abs(scale[i] - builtFor[i]) > 1e-4f * std::max(1.0f, std::abs(builtFor[i]))) {
      return true;
    }
  }
  return false;
}

bool IsFinite(const btTransform& pose) {
  const btMatrix3x3& basis = pose.getBasis();
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pose.getOrigin()[i]) || !std::isfinite(basis[i].x()) ||
        !std::isfinite(basis[i].y()) || !std::isfinite(basis[i].z())) {
      return false;
    }
  }
  return true;
}

// Bullet's trees break on a NaN or infinite pose: such a pose is reported once and not taken.
bool AcceptPose(const btTransform& pose, const Object& owner, bool& warned) {
  if (IsFinite(pose)) return true;
  if (!warned) {
    LogError("physics.bad_pose",
             "'{}' has a position or rotation that is not a finite number; its collider keeps its "
             "last pose",
             owner.Name());
    warned = true;
  }
  return false;
}

// Bullet's linear damping d slows a body by (1 - d)^dt a step; drag slows it by 1 / (1 + drag dt).
float DampingFromDrag(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const float dt = Clock::FIXED_STEP;
  return Clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// A sphere grows with the largest axis of its scale.
float SphereRadius(const ColliderGeometry& g, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  return std::max(std::abs(g.radius) * std::max({s.x, s.y, s.z}), MIN_EXTENT);
}

std::unique_ptr<btCollisionShape> BuildShape(const ColliderGeometry& g, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      const Vec3 half = glm::max(glm::abs(g.size) * s * 0.5f, Vec3(MIN_EXTENT));
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(SphereRadius(g, scale));
    case ColliderGeometry::Kind::Capsule: {
      const int axis = static_cast<int>(g.direction);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(std::abs(g.radius) * across, MIN_EXTENT);
      const float cylinder = std::max(std::abs(g.height) * along - 2.0f * r, 0.0f);
      if (g.direction == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (g.direction == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderGeometry::Kind::ConvexMesh: {
      if (!g.points || g.points->empty()) {
        return std::make_unique<btBoxShape>(ToBt(glm::max(s * 0.5f, Vec3(MIN_EXTENT))));
      }
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3& p : *g.points) hull->addPoint(ToBt(p * s), false);
      hull->recalcLocalAabb();
      // Bullet grows a hull by its margin: keep that small so the hull stays true to the mesh.
      hull->setMargin(HULL_MARGIN);
      return hull;
    }
  }
  return nullptr;
}

// Re-sizes a sphere's shape in place for a new scale, as a growing or shrinking ball needs every
// step: no new shape and no new collision object. False for the other shapes, which are rebuilt.
bool ResizeSphereInPlace(btCollisionShape& shape, const ColliderGeometry& g, const Vec3& scale) {
  if (g.kind != ColliderGeometry::Kind::Sphere || shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
    return false;
  }
  static_cast<btSphereShape&>(shape).setUnscaledRadius(SphereRadius(g, scale));
  return true;
}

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

// Layers of two child shapes of compound bodies (or a child and a plain shape): the shape's user
// index is its collider's layer, its user pointer the world's layer matrix.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* masks = static_cast<const std::uint32_t*>(a->getUserPointer());
  const int la = a->getUserIndex();
  const int lb = b->getUserIndex();
  if (!masks || la < 0 || lb < 0 || la >= Scene::MAX_LAYERS || lb >= Scene::MAX_LAYERS) {
    return true;
  }
  return ((masks[la] >> lb) & 1u) != 0;
}

}  // namespace

struct BodyEntry;

// A collider as the world knows it. Static colliders and triggers own a collision object; solid
// colliders of a body are children of the body's compound shape.
struct ColliderEntry {
  Collider* collider = nullptr;
  Object* owner = nullptr;  // a component never changes object: kept for the hot loops
  Transform* transform = nullptr;
  Ref<Collider> ref;
  std::uint32_t id = 0;  // never reused, so that a new collider never inherits an old pair
  std::size_t index = 0;
  BodyEntry* body = nullptr;
  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  Mat4 world{0.0f};                                 // its transform's world matrix at the last sync
  Vec3 scale{0.0f};                                 // the world scale its shape was built for
  btTransform offset = btTransform::getIdentity();  // from its body, for solid children
  const Transform* parent = nullptr;                // re-parenting may attach it to another body
  int layer = 0;                                    // clamped to the valid range
  int objectLayer = 0;                              // as the object had it, to notice changes
  bool isTrigger = false;
  bool dirty = true;
  bool warnedPose = false;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;
  Ref<Rigidbody> ref;
  std::size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderEntry*> solids;  // in child-index order
  std::vector<ColliderEntry*> triggers;
  Mat4 written{0.0f};  // its transform's world matrix after the last sync or write-back
  bool inWorld = false;
  bool warnedPose = false;
  bool kinematic = false;
  bool dirty = true;
};

struct JointEntry {
  FixedJoint* joint = nullptr;
  std::size_t index = 0;
  std::unique_ptr<btFixedConstraint> constraint;
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;
  bool warned = false;
};

class PhysicsWorldImpl {
 public:
  explicit PhysicsWorldImpl(Scene& scene);
  ~PhysicsWorldImpl();

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyChanged(Rigidbody& rb);
  void AddJoint(FixedJoint& joint);
  void RemoveJoint(FixedJoint& joint);
  void JointChanged(FixedJoint& joint);
  void BreakJoint(FixedJoint& joint);
  bool JointHolding(const FixedJoint& joint) const;

  void Step(float seconds);
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    std::uint32_t layerMask, TriggerQuery triggers);

  Vec3 Gravity() const { return FromBt(_world->getGravity()); }
  void SetGravity(const Vec3& gravity);
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

 private:
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // A touching point between two colliders, `a` the one with the lower id.
  struct RawPoint {
    std::uint64_t key;
    std::uint32_t sequence;
    ColliderEntry* a;
    ColliderEntry* b;
    ContactPoint point;  // normal towards a
  };
  struct PendingEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    bool trigger;
    std::size_t begin;
    std::size_t end;
  };

  static BodyEntry* OwnerBody(const btCollisionObject* object);
  static ColliderEntry* ResolveCollider(const btCollisionObject* object, int childIndex);
  static btTransform PoseOf(const Transform& t, const Vec3& center);
  std::uint32_t CollidesWith(std::uint32_t layers) const;
  BodyEntry* FindBodyFor(Collider& collider) const;

  void Prepare();
  void SyncFromScene();
  void DetachCollider(ColliderEntry& e);
  void BuildCollider(ColliderEntry& e);
  void AddPart(ColliderEntry& e);
  void SyncPart(ColliderEntry& e, const Transform& bodyTransform);
  // A collider's new scale: a sphere is re-sized where it is; any other shape is marked for a
  // rebuild at the next Prepare, and false says so.
  bool FollowScale(ColliderEntry& e, const Mat4& world);
  void SyncOffsets(BodyEntry& b, const Transform& t, bool bodyMoved);
  void TakeOutOfWorld(BodyEntry& b);
  void BuildBody(BodyEntry& b);
  void TagObject(btCollisionObject& object, void* entry, int kind, std::uint32_t layers) const;
  void BuildJoint(JointEntry& j);
  void DropConstraint(JointEntry& j);
  void ApplyPending(BodyEntry& b);
  void WriteBack();
  void CollectContacts();
  void Dispatch();
  void Deliver(const PendingEvent& e, bool sideA);

  Scene& _scene;
  std::array<std::uint32_t, Scene::MAX_LAYERS> _layerMasks;
  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btDbvtBroadphase> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _world;
  PairFilter _pairFilter;
  std::unique_ptr<btEmptyShape> _emptyShape;

  std::vector<std::unique_ptr<ColliderEntry>> _colliders;
  std::vector<std::unique_ptr<BodyEntry>> _bodies;
  std::vector<std::unique_ptr<JointEntry>> _joints;
  std::uint32_t _nextColliderId = 1;
  bool _structureDirty = true;
  std::vector<Ref<Rigidbody>> _newBodies;  // whose subtrees' colliders may move over to them
  // Scratch of Prepare, sized once so that re-checking a body costs no allocation.
  std::vector<Collider*> _subtreeColliders;
  bool _filtersDirty = false;

  std::vector<RawPoint> _points;
  std::vector<std::uint64_t> _pairs;  // touching pairs after the last step, sorted
  std::vector<std::uint64_t> _nextPairs;
  std::vector<PendingEvent> _events;
  std::vector<ContactPoint> _eventPoints;
  std::vector<ContactPoint> _sidePoints;
};

// ---- set-up
// --------------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(Scene& scene) : _scene(scene) {
  btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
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

void PhysicsWorldImpl::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Scene::MAX_LAYERS || b >= Scene::MAX_LAYERS) {
    LogError("physics.bad_layer", "layer collision: layers {} and {} must lie in 0..{}", a, b,
             Scene::MAX_LAYERS - 1);
    return;
  }
  if (collide) {
    _layerMasks[a] |= LayerBit(b);
    _layerMasks[b] |= LayerBit(a);
  } else {
    _layerMasks[a] &= ~LayerBit(b);
    _layerMasks[b] &= ~LayerBit(a);
  }
  _filtersDirty = true;
  _structureDirty = true;
}

bool PhysicsWorldImpl::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= Scene::MAX_LAYERS || b >= Scene::MAX_LAYERS) return false;
  return (_layerMasks[a] & LayerBit(b)) != 0;
}

std::uint32_t PhysicsWorldImpl::CollidesWith(std::uint32_t layers) const {
  std::uint32_t result = 0;
  for (int i = 0; i < Scene::MAX_LAYERS; ++i) {
    if (layers & LayerBit(i)) result |= _layerMasks[i];
  }
  return result;
}

bool PhysicsWorldImpl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                           btBroadphaseProxy* p1) const {
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
    return false;
  }
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // The colliders of one body never touch each other.
  const BodyEntry* b0 = OwnerBody(o0);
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

ColliderEntry* PhysicsWorldImpl::ResolveCollider(const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex() == KIND_COLLIDER) {
    return static_cast<ColliderEntry*>(object->getUserPointer());
  }
  if (object->getUserIndex() != KIND_BODY) return nullptr;
  const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) {
    return b->solids[static_cast<std::size_t>(childIndex)];
  }
  return b->solids.front();
}

btTransform PhysicsWorldImpl::PoseOf(const Transform& t, const Vec3& center) {
  return ToBt(t.TransformPoint(center), t.Rotation());
}

BodyEntry* PhysicsWorldImpl::FindBodyFor(Collider& collider) const {
  Rigidbody* rb = collider.AttachedRigidbody();
  return rb ? rb->_entry : nullptr;
}

// ---- registration ------------------------------------------------------------------------------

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
  const std::size_t index = e->index;
  std::swap(_colliders[index], _colliders.back());
  _colliders[index]->index = index;
  _colliders.pop_back();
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

void PhysicsWorldImpl::RemoveBody(Rigidbody& rb) {
  BodyEntry* b = rb._entry;
  if (!b) return;
  // Backwards: a joint that breaks removes itself, swapping the last one into its place.
  for (std::size_t i = _joints.size(); i-- > 0;) {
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
  const std::size_t index = b->index;
  std::swap(_bodies[index], _bodies.back());
  _bodies[index]->index = index;
  _bodies.pop_back();
  _structureDirty = true;
}

void PhysicsWorldImpl::BodyChanged(Rigidbody& rb) {
  if (!rb._entry) return;
  _scene.NoteStructureChange();
  rb._entry->dirty = true;
  _structureDirty = true;
}

void PhysicsWorldImpl::AddJoint(FixedJoint& joint) {
  if (joint._entry || joint._broken) return;
  auto entry = std::make_unique<JointEntry>();
  entry->joint = &joint;
  entry->index = _joints.size();
  joint._entry = entry.get();
  _joints.push_back(std::move(entry));
  _structureDirty = true;
}

void PhysicsWorldImpl::RemoveJoint(FixedJoint& joint) {
  JointEntry* j = joint._entry;
  if (!j) return;
  DropConstraint(*j);
  joint._entry = nullptr;
  const std::size_t index = j->index;
  std::swap(_joints[index], _joints.back());
  _joints[index]->index = index;
  _joints.pop_back();
}

void PhysicsWorldImpl::JointChanged(FixedJoint& joint) {
  if (!joint._entry) return;
  _scene.NoteStructureChange();
  DropConstraint(*joint._entry);
  _structureDirty = true;
}

void PhysicsWorldImpl::BreakJoint(FixedJoint& joint) {
  if (joint._broken) return;
  joint._broken = true;
  RemoveJoint(joint);
  _scene.Destroy(joint);
}

bool PhysicsWorldImpl::JointHolding(const FixedJoint& joint) const {
  return joint._entry && joint._entry->constraint;
}

// ---- building ----------------------------------------------------------------------------------

void PhysicsWorldImpl::TagObject(btCollisionObject& object, void* entry, int kind,
                                 std::uint32_t layers) const {
  object.setUserPointer(entry);
  object.setUserIndex(kind);
  object.setUserIndex2(static_cast<int>(layers));
  object.setUserIndex3(static_cast<int>(CollidesWith(layers)));
}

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
        s.offset = inverse * PoseOf(s.collider->GetTransform(), s.collider->Center());
        if (!poseOk || !AcceptPose(s.offset, s.collider->Owner(), s.warnedPose)) {
          s.offset = btTransform::getIdentity();
        }
        compound->addChildShape(s.offset, s.shape.get());
        layers |= LayerBit(s.layer);
      }
      shape = compound.get();
    }
  }

  const float mass = kinematic ? 0.0f : std::max(rb.Mass(), 1e-6f);
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!kinematic) {
    if (b.solids.size() == 1) {
      b.solids[0]->shape->calculateLocalInertia(mass, inertia);
    } else if (b.solids.empty()) {
      inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a unit
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }

  const bool fresh = !b.body;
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
    const btTransform frameInB = b->body->getWorldTransform().inverse() * poseA;
    j.constraint = std::make_unique<btFixedConstraint>(*a->body, *b->body,
                                                       btTransform::getIdentity(), frameInB);
  } else {
    j.constraint = std::make_unique<btFixedConstraint>(*a->body, btTypedConstraint::getFixedBody(),
                                                       btTransform::getIdentity(), poseA);
  }
  for (int axis = 0; axis < 6; ++axis) {
    j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, JOINT_STOP_ERP, axis);
  }
  _world->addConstraint(j.constraint.get(), true);
  j.a = a;
  j.b = b;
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

// ---- the step ----------------------------------------------------------------------------------

void PhysicsWorldImpl::SyncFromScene() {
  for (auto& owned : _colliders) {
    ColliderEntry& e = *owned;
    if (e.dirty) continue;
    const Collider& c = *e.collider;
    const Transform& t = *e.transform;
    if (e.owner->Layer() != e.objectLayer || t.Parent() != e.parent) {
      e.dirty = true;
      _structureDirty = true;
      continue;
    }
    if (e.body) continue;  // moved with its body, below
    const Mat4& m = t.LocalToWorld();
    if (m == e.world) continue;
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
  if (&ct != &bodyTransform && !ct.IsChildOf(bodyTransform)) {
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
    if (ScaleChanged(cm, s->world, s->scale) || (&ct != &t && !ct.IsChildOf(t))) {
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

void PhysicsWorldImpl::ApplyPending(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const bool any = rb._velocitySet || rb._angularVelocitySet || rb._wakeUp ||
                   rb._pendingForce != Vec3(0.0f) || rb._pendingTorque != Vec3(0.0f) ||
                   rb._pendingImpulse != Vec3(0.0f) || rb._pendingTorqueImpulse != Vec3(0.0f) ||
                   rb._pendingAngularVelocityChange != Vec3(0.0f);
  if (!any) return;
  if (!b.kinematic) {
    btRigidBody& body = *b.body;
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
  rb._velocitySet = rb._angularVelocitySet = rb._wakeUp = false;
  rb._pendingForce = rb._pendingTorque = rb._pendingImpulse = Vec3(0.0f);
  rb._pendingTorqueImpulse = rb._pendingAngularVelocityChange = Vec3(0.0f);
}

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
      if (pt.getDistance() > (trigger ? 0.0f : CONTACT_OFFSET)) continue;
      if (!LayersCollide(c0->layer, c1->layer)) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (c1->id < c0->id) {
        std::swap(c0, c1);
        normal = -normal;
      }
      const Vec3 position =
          (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      _points.push_back({(static_cast<std::uint64_t>(c0->id) << 32) | c1->id, sequence++, c0, c1,
                         ContactPoint{position, normal, pt.getDistance()}});
    }
  }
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
    _nextPairs.push_back(first.key);
    if (!std::binary_search(_pairs.begin(), _pairs.end(), first.key)) {
      const std::size_t begin = _eventPoints.size();
      for (std::size_t k = i; k < end; ++k) _eventPoints.push_back(_points[k].point);
      _events.push_back({first.a->ref, first.b->ref,
                         first.a->body ? first.a->body->ref : Ref<Rigidbody>(),
                         first.b->body ? first.b->body->ref : Ref<Rigidbody>(),
                         first.a->isTrigger || first.b->isTrigger, begin, _eventPoints.size()});
    }
    i = end;
  }
  _pairs.swap(_nextPairs);
}

void PhysicsWorldImpl::Deliver(const PendingEvent& e, bool sideA) {
  const Ref<Collider>& self = sideA ? e.a : e.b;
  const Ref<Collider>& other = sideA ? e.b : e.a;
  const Ref<Rigidbody>& selfBody = sideA ? e.bodyA : e.bodyB;
  const Ref<Rigidbody>& otherBody = sideA ? e.bodyB : e.bodyA;
  auto live = [&] {
    return self && other && self->IsActiveAndEnabled() && other->IsActiveAndEnabled();
  };
  if (!live()) return;

  Contact contact;
  if (!e.trigger) {
    _sidePoints.assign(_eventPoints.begin() + static_cast<std::ptrdiff_t>(e.begin),
                       _eventPoints.begin() + static_cast<std::ptrdiff_t>(e.end));
    if (!sideA) {
      for (ContactPoint& p : _sidePoints) p.normal = -p.normal;
    }
  }
  // Both the collider's object and, when the body sits on an ancestor, the body's object hear it.
  Ref<Object> targets[2] = {Ref<Object>(self->Owner()), Ref<Object>()};
  if (Rigidbody* body = selfBody.Get(); body && &body->Owner() != &self->Owner()) {
    targets[1] = Ref<Object>(body->Owner());
  }
  for (const Ref<Object>& target : targets) {
    for (std::size_t i = 0;; ++i) {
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

// ---- queries -----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorldImpl::Raycast(const Vec3& origin, const Vec3& direction,
                                                    float maxDistance, std::uint32_t layerMask,
                                                    TriggerQuery triggers) {
  const float length = glm::length(direction);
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
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderEntry* c = ResolveCollider(r.m_collisionObject, child);
      if (!c || (mask & LayerBit(c->layer)) == 0 || (c->isTrigger && !hitTriggers)) {
        return m_closestHitFraction;
      }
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
  hit.distance = reach * callback.m_closestHitFraction;
  hit.point = origin + unit * hit.distance;
  hit.normal = glm::normalize(FromBt(callback.normal));
  hit.collider = callback.hit->ref;
  if (callback.hit->body) hit.rigidbody = callback.hit->body->ref;
  return hit;
}

// ---- the public face ---------------------------------------------------------------------------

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

// ---- the components' links to the world ------------------------------------------------------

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
bool FixedJoint::Holding() const {
  auto* world = GetScene().FindSystem<PhysicsWorld>();
  return world && world->Impl().JointHolding(*this);
}
void FixedJoint::Break() {
  if (auto* world = GetScene().FindSystem<PhysicsWorld>()) {
    world->Impl().BreakJoint(*this);
  } else if (!_broken) {
    _broken = true;
    GetScene().Destroy(*this);
  }
}

}  // namespace platform
