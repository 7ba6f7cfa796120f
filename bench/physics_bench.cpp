#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench/alloc_counter.h"
#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/road_singleton.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/path/path.h"
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/internal/shape_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace platform;

constexpr int STATIC_COUNT = 500;
constexpr int CHAIN_SEGMENTS = 40;
constexpr int DYNAMIC_PIECES = 30;
constexpr float LAP_RADIUS = 12.0f;
constexpr float LAP_SECONDS = 8.0f;
constexpr float SEGMENT_SPACING = 0.35f;

// Moves one segment of the kinematic chain round a wavy lap through the field, as the runner's
// body moves: in the physics step, by setting its transform.
class ChainSegment final : public Component {
 public:
  ChainSegment(int index, bool breathes) : _index(index), _breathes(breathes) {}

 protected:
  void OnPhysicsStep() override {
    const float time = GetScene().GetClock().Time();
    const float angle =
        2.0f * PI * time / LAP_SECONDS - static_cast<float>(_index) * SEGMENT_SPACING / LAP_RADIUS;
    const float radius = LAP_RADIUS + 1.5f * std::sin(angle * 5.0f);
    const Vec3 position(radius * std::cos(angle), 0.6f, radius * std::sin(angle));
    GetTransform().SetPose(position, AngleAxis(-angle * RAD_TO_DEG, VEC3_UP));
    // The stretchy body's thickness changes all the time.
    if (_breathes) {
      GetComponent<CapsuleCollider>()->SetRadius(0.3f + 0.05f * std::sin(time * 3.0f + angle));
    }
  }

 private:
  int _index;
  bool _breathes;
};

enum class Chain { SegmentBodies, OneBody, OneBreathingBody };

// The static field and the dynamic pieces; the chain either as 40 kinematic bodies or, as the
// runner's stretchy body is built, as one kinematic body whose 40 child colliders move under it.
void BuildField(Scene& scene, Chain chain) {
  Object& ground = scene.CreateObject("ground");
  ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(60.0f, 1.0f, 60.0f));
  // Barriers and pickups scattered over a 40 × 40 field, a quarter of them triggers.
  for (int i = 1; i < STATIC_COUNT; ++i) {
    Object& o = scene.CreateObject("static");
    const float x = static_cast<float>(i % 25) * 1.6f - 19.2f;
    const float z = static_cast<float>(i / 25) * 2.0f - 19.0f;
    o.GetTransform().SetPose(Vec3(x, 0.5f, z), Euler(0.0f, static_cast<float>(i) * 13.0f, 0.0f));
    if (i % 4 == 0) {
      auto& trigger = o.AddComponent<SphereCollider>();
      trigger.SetRadius(0.3f);
      trigger.SetIsTrigger(true);
    } else {
      o.AddComponent<BoxCollider>().SetSize(Vec3(0.4f, 1.0f, 0.2f));
    }
  }
  Transform* runner = nullptr;
  if (chain != Chain::SegmentBodies) {
    Object& root = scene.CreateObject("runner");
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    runner = &root.GetTransform();
  }
  for (int i = 0; i < CHAIN_SEGMENTS; ++i) {
    Object& o = scene.CreateObject("segment", runner);
    o.AddComponent<ChainSegment>(i, chain == Chain::OneBreathingBody);
    if (chain == Chain::SegmentBodies) o.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.2f);
  }
  // Cut pieces lying about on the lap, where the chain keeps knocking them.
  for (int i = 0; i < DYNAMIC_PIECES; ++i) {
    Object& o = scene.CreateObject("piece");
    const float angle = 2.0f * PI * static_cast<float>(i) / DYNAMIC_PIECES;
    o.GetTransform().SetPosition(
        Vec3(LAP_RADIUS * std::cos(angle), 0.4f, LAP_RADIUS * std::sin(angle)));
    o.AddComponent<Rigidbody>().SetMass(0.5f);
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.15f);
    capsule.SetHeight(0.6f);
  }
}

// One fixed physics step (one frame of exactly one step) of the busy field.
void RunSteps(benchmark::State& state, Chain chain) {
  Scene scene;
  BuildField(scene, chain);
  // A lap and a bit, so that the pools and buffers have seen the busiest moments.
  for (int i = 0; i < 450; ++i) scene.Frame(Clock::FIXED_STEP);
  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    scene.Frame(Clock::FIXED_STEP);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
}

void BM_PhysicsStep(benchmark::State& state) { RunSteps(state, Chain::SegmentBodies); }
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOneChainBody(benchmark::State& state) { RunSteps(state, Chain::OneBody); }
BENCHMARK(BM_PhysicsStepOneChainBody)->Unit(benchmark::kMicrosecond);

// The same, with every segment's radius changing every step.
void BM_PhysicsStepBreathingChainBody(benchmark::State& state) {
  RunSteps(state, Chain::OneBreathingBody);
}
BENCHMARK(BM_PhysicsStepBreathingChainBody)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The longest shipped level mid-run (the runner's body, the barriers, pickups and finish in
// place), frozen: each measured step moves the kinematic bodies on along the road and steps the
// physics, through our layer or through bare Bullet calls on a copy of the same bodies and shapes.
constexpr double MID_RUN_SECONDS = 20.0;
constexpr float STEP_ADVANCE = 0.18f;  // metres per step, the runner's pace
constexpr int STEPS_PER_LAP = 100;     // then back, so every measured step is on the road

std::unique_ptr<game::GameSession> MidRunOfLongestLevel() {
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
  game::LevelManager* levels = session ? game::LevelManager::Default() : nullptr;
  if (!levels) return nullptr;
  int longest = 0;
  float longestLength = 0.0f;
  for (int i = 0; i < static_cast<int>(levels->Levels.size()); ++i) {
    levels->SelectLevel(i, false);
    session->GetScene().Frame(1.0f / 60.0f);
    const game::RoadSingleton* road = game::RoadSingleton::Default();
    const float length = road && road->Spline() ? road->Spline()->Length() : 0.0f;
    if (length > longestLength) {
      longest = i;
      longestLength = length;
    }
  }
  levels->SelectLevel(longest, false);
  game::RunAutoplay(session->GetScene(), {.seconds = MID_RUN_SECONDS});
  return session;
}

template <class T>
std::vector<T*> InScene(Scene& scene) {
  std::vector<T*> found;
  for (Transform* root : scene.RootTransforms()) root->Owner().GetComponentsInChildren(found);
  return found;
}

Vec3 LapOffset(std::int64_t step) {
  return Vec3(0.0f, 0.0f, STEP_ADVANCE * static_cast<float>(step % STEPS_PER_LAP));
}

void BM_PhysicsStepLevel(benchmark::State& state) {
  SetConsoleLogging(false);
  auto session = MidRunOfLongestLevel();
  SetConsoleLogging(true);
  if (!session) {
    state.SkipWithError("the content does not load");
    return;
  }
  Scene& scene = session->GetScene();
  std::vector<std::pair<Transform*, Vec3>> kinematic;
  for (Rigidbody* body : InScene<Rigidbody>(scene)) {
    if (body->IsKinematic())
      kinematic.emplace_back(&body->GetTransform(), body->GetTransform().Position());
  }
  PhysicsWorld& physics = scene.System<PhysicsWorld>();
  std::int64_t step = 0;
  for (auto _ : state) {
    for (auto& [transform, start] : kinematic) transform->SetPosition(start + LapOffset(step));
    physics.PhysicsStep(Clock::FIXED_STEP);
    ++step;
  }
  state.counters["colliders"] = static_cast<double>(InScene<Collider>(scene).size());
  // How far down the road the run stands when it is frozen.
  state.counters["runner_z"] = kinematic.empty() ? 0.0 : kinematic.front().second.z;
}
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond);

// The same bodies and shapes as bare Bullet objects: static colliders, kinematic parts (one
// object each, as our layer gives a kinematic body's colliders), dynamic bodies, triggers that
// push nothing, and the scene's layer filter.
// Bullet's usual test of groups and masks, and the scene's layers, kept in each object's user
// indices (2: its layer's bit, 3: the layers that collide with it); the user pointer is the
// object's body, if any.
struct LayerPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
      return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // The colliders of one body never touch each other.
    if (o0->getUserPointer() && o0->getUserPointer() == o1->getUserPointer()) return false;
    return (o0->getUserIndex3() & o1->getUserIndex2()) != 0;
  }
};

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<std::pair<btCollisionObject*, btTransform>> kinematic;
  LayerPairFilter filter;

  ~BareWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

constexpr float BARE_FRICTION = 0.6f;

btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

btTransform PoseOf(const Transform& t, const Vec3& center) {
  const Quat r = t.Rotation();
  return btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt(t.TransformPoint(center)));
}

Vec3 WorldScale(const Transform& t) {
  const Mat4& m = t.LocalToWorld();
  return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// The layers that collide with `layer`, as bits.
int CollidingLayers(PhysicsWorld& physics, int layer) {
  int mask = 0;
  for (int other = 0; other < Scene::MAX_LAYERS; ++other) {
    if (physics.LayersCollide(layer, other)) mask |= static_cast<int>(LayerBit(other));
  }
  return mask;
}

btCollisionShape* ShapeOf(BareWorld& bare, const Collider& c) {
  bare.shapes.push_back(BuildShape(c.Geometry(), WorldScale(c.GetTransform())));
  return bare.shapes.back().get();
}

// Statics never pair with statics; kinematic objects pair with everything, statics included.
enum class Kind { Static, Kinematic, Dynamic };

void Add(BareWorld& bare, PhysicsWorld& physics, std::unique_ptr<btCollisionObject> object,
         int layer, Kind kind, const Rigidbody* body) {
  object->setUserPointer(const_cast<Rigidbody*>(body));
  object->setFriction(BARE_FRICTION);
  object->setRestitution(0.0f);
  object->setUserIndex2(static_cast<int>(LayerBit(layer)));
  object->setUserIndex3(CollidingLayers(physics, layer));
  const int group = kind == Kind::Static      ? btBroadphaseProxy::StaticFilter
                    : kind == Kind::Kinematic ? btBroadphaseProxy::KinematicFilter
                                              : btBroadphaseProxy::DefaultFilter;
  const int mask = kind == Kind::Static
                       ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                       : btBroadphaseProxy::AllFilter;
  if (auto* rb = btRigidBody::upcast(object.get())) {
    bare.world.addRigidBody(rb, group, mask);
  } else {
    bare.world.addCollisionObject(object.get(), group, mask);
  }
  bare.objects.push_back(std::move(object));
}

// A dynamic body: its solid colliders in one shape (a compound when there are several), its
// mass, damping, freedoms, velocity, and whether it sleeps, as the scene has them now.
btRigidBody* AddDynamicBody(BareWorld& bare, PhysicsWorld& physics, Rigidbody& rb,
                            const std::vector<Collider*>& solids) {
  const Transform& t = rb.GetTransform();
  const btTransform pose = PoseOf(t, Vec3(0.0f));
  btCollisionShape* shape = nullptr;
  if (solids.empty()) {
    bare.shapes.push_back(std::make_unique<btEmptyShape>());
    shape = bare.shapes.back().get();
  } else if (solids.size() == 1 && &solids[0]->GetTransform() == &t &&
             solids[0]->Center() == Vec3(0.0f)) {
    shape = ShapeOf(bare, *solids[0]);
  } else {
    auto compound = std::make_unique<btCompoundShape>();
    for (Collider* c : solids) {
      compound->addChildShape(pose.inverse() * PoseOf(c->GetTransform(), c->Center()),
                              ShapeOf(bare, *c));
    }
    shape = compound.get();
    bare.shapes.push_back(std::move(compound));
  }
  const float mass = std::max(rb.Mass(), 1e-6f);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
  if (!solids.empty()) shape->calculateLocalInertia(mass, inertia);
  auto body = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
  body->setCenterOfMassTransform(pose);
  const auto damping = [](float drag) {
    const float dt = Clock::FIXED_STEP;
    return drag <= 0.0f ? 0.0f
                        : Clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
  };
  body->setDamping(damping(rb.Drag()), damping(rb.AngularDrag()));
  const RigidbodyConstraints k = rb.Constraints();
  const auto free = [&](RigidbodyConstraints flag) { return HasFlag(k, flag) ? 0.0f : 1.0f; };
  body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                  free(RigidbodyConstraints::FreezePositionY),
                                  free(RigidbodyConstraints::FreezePositionZ)));
  body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                   free(RigidbodyConstraints::FreezeRotationY),
                                   free(RigidbodyConstraints::FreezeRotationZ)));
  body->setLinearVelocity(Bt(rb.Velocity()));
  body->setAngularVelocity(Bt(rb.AngularVelocity()));
  btRigidBody* raw = body.get();
  Add(bare, physics, std::move(body), rb.Owner().Layer(), Kind::Dynamic, &rb);
  if (!rb.UseGravity()) {
    raw->setFlags(raw->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    raw->setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  if (rb.IsSleeping()) raw->forceActivationState(ISLAND_SLEEPING);
  return raw;
}

void BuildBare(Scene& scene, BareWorld& bare) {
  // Bullet set up as our layer sets it up: what differs between the two is then the layer's work.
  bare.world.setGravity(Bt(PhysicsWorld::DEFAULT_GRAVITY));
  bare.world.setForceUpdateAllAabbs(false);
  bare.broadphase.m_prediction = 1.0f;
  PhysicsWorld& physics = scene.System<PhysicsWorld>();
  bare.world.getPairCache()->setOverlapFilterCallback(&bare.filter);
  std::vector<std::pair<Rigidbody*, std::vector<Collider*>>> dynamic;
  for (Rigidbody* rb : InScene<Rigidbody>(scene)) {
    if (rb->IsActiveAndEnabled() && !rb->IsKinematic()) dynamic.push_back({rb, {}});
  }
  for (Collider* c : InScene<Collider>(scene)) {
    if (!c->IsActiveAndEnabled()) continue;
    Rigidbody* body = c->GetComponentInParent<Rigidbody>();
    if (body && !body->IsActiveAndEnabled()) body = nullptr;
    if (body && !body->IsKinematic() && !c->IsTrigger()) {
      auto it = std::find_if(dynamic.begin(), dynamic.end(),
                             [body](const auto& entry) { return entry.first == body; });
      if (it != dynamic.end()) it->second.push_back(c);
      continue;
    }
    const btTransform pose = PoseOf(c->GetTransform(), c->Center());
    std::unique_ptr<btCollisionObject> object;
    if (body && !c->IsTrigger()) {
      // A kinematic body's solid collider: a kinematic object of its own.
      auto part = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, ShapeOf(bare, *c)));
      part->setCenterOfMassTransform(pose);
      part->setCollisionFlags(part->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      part->forceActivationState(DISABLE_DEACTIVATION);
      object = std::move(part);
    } else {
      object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(ShapeOf(bare, *c));
      object->setWorldTransform(pose);
      int flags = object->getCollisionFlags();
      if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (body) {
        // A body's trigger moves with it.
        object->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setActivationState(DISABLE_DEACTIVATION);
      } else {
        // Static colliders never meet each other.
        object->setCollisionFlags(flags);
        object->setActivationState(ISLAND_SLEEPING);
      }
    }
    if (body && body->IsKinematic()) bare.kinematic.emplace_back(object.get(), pose);
    Add(bare, physics, std::move(object), c->Owner().Layer(), body ? Kind::Kinematic : Kind::Static,
        body);
  }
  std::vector<std::pair<Rigidbody*, btRigidBody*>> bodies;
  for (auto& [rb, solids] : dynamic)
    bodies.emplace_back(rb, AddDynamicBody(bare, physics, *rb, solids));
  const auto bareBody = [&bodies](const Rigidbody* rb) -> btRigidBody* {
    for (auto& [ours, theirs] : bodies) {
      if (ours == rb) return theirs;
    }
    return nullptr;
  };
  for (FixedJoint* joint : InScene<FixedJoint>(scene)) {
    if (!joint->IsActiveAndEnabled() || !joint->Holding()) continue;
    btRigidBody* a = bareBody(joint->GetComponent<Rigidbody>());
    if (!a) continue;
    const btTransform poseA = a->getWorldTransform();
    std::unique_ptr<btFixedConstraint> constraint;
    if (btRigidBody* b = bareBody(joint->ConnectedBody())) {
      constraint = std::make_unique<btFixedConstraint>(*a, *b, btTransform::getIdentity(),
                                                       b->getWorldTransform().inverse() * poseA);
    } else {
      constraint = std::make_unique<btFixedConstraint>(*a, btTypedConstraint::getFixedBody(),
                                                       btTransform::getIdentity(), poseA);
    }
    for (int axis = 0; axis < 6; ++axis) constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    bare.world.addConstraint(constraint.get(), true);
    bare.joints.push_back(std::move(constraint));
  }
}

void BM_PhysicsStepLevelBare(benchmark::State& state) {
  SetConsoleLogging(false);
  auto session = MidRunOfLongestLevel();
  SetConsoleLogging(true);
  if (!session) {
    state.SkipWithError("the content does not load");
    return;
  }
  auto bare = std::make_unique<BareWorld>();
  BuildBare(session->GetScene(), *bare);
  std::int64_t step = 0;
  for (auto _ : state) {
    const Vec3 offset = LapOffset(step);
    for (auto& [object, start] : bare->kinematic) {
      btTransform pose = start;
      pose.setOrigin(start.getOrigin() + btVector3(offset.x, offset.y, offset.z));
      object->setWorldTransform(pose);
    }
    bare->world.stepSimulation(Clock::FIXED_STEP, 0);
    ++step;
  }
  state.counters["objects"] = static_cast<double>(bare->objects.size());
}
BENCHMARK(BM_PhysicsStepLevelBare)->Unit(benchmark::kMicrosecond);

}  // namespace
