#pragma once

// The physics world's Bullet-side state, shared by the sources of platform/physics. Only those
// include it: no public header does, so Bullet's types never reach the game.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/physics/contact.h"
#include "platform/physics/internal/bullet_math.h"
#include "platform/physics/physics_world.h"

namespace platform {

class Collider;
class FixedJoint;
class Object;
class Rigidbody;
class Transform;

// Removes entries[index] at once by moving the last entry into its place; each entry keeps its
// own index, which the move updates.
template <class Entry>
void SwapRemove(std::vector<std::unique_ptr<Entry>>& entries, std::size_t index) {
  std::swap(entries[index], entries.back());
  entries[index]->index = index;
  entries.pop_back();
}

// What a btCollisionObject's user pointer points at.
constexpr int KIND_COLLIDER = 1;
constexpr int KIND_BODY = 2;

// Logs, once per holder of `warned`, that `owner` has a pose that is not a finite number.
void ReportBadPose(const Object& owner, bool& warned);

// Bullet's trees break on a NaN or infinite pose: such a pose is reported once (through `warned`)
// and not taken.
inline bool AcceptPose(const btTransform& pose, const Object& owner, bool& warned) {
  if (IsFinite(pose)) [[likely]]
    return true;
  ReportBadPose(owner, warned);
  return false;
}

// Layers of two child shapes of compound bodies (or a child and a plain shape): the shape's user
// index is its collider's layer, its user pointer the world's layer matrix.
bool ChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b);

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

  // For the benchmarks that set bare Bullet beside this layer.
  const btDiscreteDynamicsWorld& BulletWorld() const { return *_world; }
  static BodyEntry* OwnerBodyOf(const btCollisionObject* object) { return OwnerBody(object); }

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
  // The scene's structure count at the last sync: while it stands, no object changed layer or
  // parent, so the sync need not look for that.
  std::uint64_t _syncedStructure = 0;
  bool _syncedOnce = false;
  bool _structureSettled = false;          // this sync's finding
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

inline bool PhysicsWorldImpl::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= Scene::MAX_LAYERS || b >= Scene::MAX_LAYERS) return false;
  return (_layerMasks[a] & LayerBit(b)) != 0;
}

inline ColliderEntry* PhysicsWorldImpl::ResolveCollider(const btCollisionObject* object,
                                                        int childIndex) {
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

inline btTransform PhysicsWorldImpl::PoseOf(const Transform& t, const Vec3& center) {
  return ToBt(t.TransformPoint(center), t.Rotation());
}

// The engine's side of a physics world, for the benchmarks that measure this layer against bare
// Bullet.
struct PhysicsWorldInternals {
  static PhysicsWorldImpl& Of(PhysicsWorld& world) { return world.Impl(); }
};

}  // namespace platform
