#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/longest_level.h"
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
#include "platform/physics/internal/world_state.h"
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
  const int longest = levels ? bench::LongestLevelIn(*session) : -1;
  if (longest < 0) return nullptr;
  levels->SelectLevel(longest, false);
  Scene& scene = session->GetScene();
  game::RunAutoplay(scene, {.seconds = MID_RUN_SECONDS});
  // Frozen: the game's own components stop, so that what a contact sets off in the game (a cut,
  // a pickup taken) neither costs the measured steps nor changes the bodies under them. The
  // physics components run on, and the world still reports every contact.
  std::vector<Component*> components;
  for (Transform* root : scene.RootTransforms()) root->Owner().GetComponentsInChildren(components);
  for (Component* c : components) {
    if (!dynamic_cast<Collider*>(c) && !dynamic_cast<Rigidbody*>(c) &&
        !dynamic_cast<FixedJoint*>(c)) {
      c->SetEnabled(false);
    }
  }
  // What the switch-off changed is built at the next step.
  PhysicsWorld& physics = scene.System<PhysicsWorld>();
  for (int i = 0; i < 3; ++i) physics.PhysicsStep(Clock::FIXED_STEP);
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
// The pairs our layer lets through, decided the same way: Bullet's groups and masks, never two
// parts of one body, and the layers (user index 2: the object's layers, 3: those it meets).
struct LayerPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
      return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (o0->getUserPointer() && o0->getUserPointer() == o1->getUserPointer()) return false;
    return (o0->getUserIndex3() & o1->getUserIndex2()) != 0;
  }
};

// A second Bullet world holding a copy of every object, body and joint of our layer's world, in
// the state they are in: the same shapes (shared, Bullet never changes them), poses,
// velocities, flags, sleep states, groups and filters. Stepping it costs what Bullet costs.
struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  LayerPairFilter filter;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  // What the measured steps move: kinematic objects of kinematic bodies (from their pose now),
  // and dynamic bodies below those bodies, which moving their parent carries along.
  std::vector<std::pair<btCollisionObject*, btTransform>> kinematic;
  // A dynamic body below another body goes where that body takes it before it is simulated on
  // (a teleport that keeps its velocity), as its transform follows its parent in the scene.
  struct Carried {
    btRigidBody* body;
    const btRigidBody* carrier;
    btTransform carrierWas;
  };
  std::vector<Carried> carried;
  // A dynamic body's triggers keep their place on it.
  struct Follower {
    btCollisionObject* object;
    const btRigidBody* body;
    btTransform offset;
  };
  std::vector<Follower> followers;

  ~BareWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

std::unique_ptr<btCollisionObject> CopyObject(const btCollisionObject& ours) {
  const btRigidBody* body = btRigidBody::upcast(&ours);
  if (!body) {
    auto copy = std::make_unique<btCollisionObject>();
    copy->setCollisionShape(const_cast<btCollisionShape*>(ours.getCollisionShape()));
    copy->setWorldTransform(ours.getWorldTransform());
    copy->setInterpolationWorldTransform(ours.getInterpolationWorldTransform());
    return copy;
  }
  const float inverseMass = body->getInvMass();
  const btVector3 inverseInertia = body->getInvInertiaDiagLocal();
  const auto invert = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  btRigidBody::btRigidBodyConstructionInfo info(
      invert(inverseMass), nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()),
      btVector3(invert(inverseInertia.x()), invert(inverseInertia.y()),
                invert(inverseInertia.z())));
  auto copy = std::make_unique<btRigidBody>(info);
  copy->setCenterOfMassTransform(body->getCenterOfMassTransform());
  copy->setDamping(body->getLinearDamping(), body->getAngularDamping());
  copy->setLinearFactor(body->getLinearFactor());
  copy->setAngularFactor(body->getAngularFactor());
  copy->setFlags(body->getFlags());
  return copy;
}

void BuildBare(PhysicsWorld& physics, BareWorld& bare) {
  PhysicsWorldImpl& impl = PhysicsWorldInternals::Of(physics);
  const btDiscreteDynamicsWorld& ours = impl.BulletWorld();
  bare.world.setGravity(ours.getGravity());
  bare.world.setForceUpdateAllAabbs(false);
  bare.broadphase.m_prediction = 1.0f;
  bare.world.getPairCache()->setOverlapFilterCallback(&bare.filter);
  std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> copies;
  for (int i = 0; i < ours.getNumCollisionObjects(); ++i) {
    const btCollisionObject& o = *ours.getCollisionObjectArray()[i];
    std::unique_ptr<btCollisionObject> copy = CopyObject(o);
    copy->setCollisionFlags(o.getCollisionFlags());
    copy->setFriction(o.getFriction());
    copy->setRestitution(o.getRestitution());
    BodyEntry* owner = PhysicsWorldImpl::OwnerBodyOf(&o);
    copy->setUserPointer(owner);
    copy->setUserIndex2(o.getUserIndex2());
    copy->setUserIndex3(o.getUserIndex3());
    const btBroadphaseProxy& proxy = *o.getBroadphaseHandle();
    if (auto* body = btRigidBody::upcast(copy.get())) {
      bare.world.addRigidBody(body, proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
      const btRigidBody& theirs = *btRigidBody::upcast(&o);
      body->setGravity(theirs.getGravity());
      body->setLinearVelocity(theirs.getLinearVelocity());
      body->setAngularVelocity(theirs.getAngularVelocity());
    } else {
      bare.world.addCollisionObject(copy.get(), proxy.m_collisionFilterGroup,
                                    proxy.m_collisionFilterMask);
    }
    copy->forceActivationState(o.getActivationState());
    copy->setDeactivationTime(o.getDeactivationTime());
    if (owner && owner->kinematic) bare.kinematic.emplace_back(copy.get(), o.getWorldTransform());
    copies.emplace_back(&o, copy.get());
    bare.objects.push_back(std::move(copy));
  }
  // Each dynamic body's nearest body above it, by the bodies' objects.
  for (auto& [theirs, mine] : copies) {
    const BodyEntry* owner = PhysicsWorldImpl::OwnerBodyOf(theirs);
    if (!owner || owner->kinematic || owner->body.get() != theirs) continue;
    const btCollisionObject* carrier = nullptr;
    const btCollisionObject* carrierCopy = nullptr;
    for (const Transform* t = owner->transform->Parent(); t && !carrier; t = t->Parent()) {
      for (auto& [other, otherCopy] : copies) {
        const BodyEntry* b = PhysicsWorldImpl::OwnerBodyOf(other);
        if (b && b->body.get() == other && b->transform == t) {
          carrier = other;
          carrierCopy = otherCopy;
        }
      }
    }
    if (carrierCopy) {
      bare.carried.push_back({btRigidBody::upcast(mine), btRigidBody::upcast(carrierCopy),
                              carrierCopy->getWorldTransform()});
    }
  }
  for (auto& [theirs, mine] : copies) {
    const BodyEntry* owner = PhysicsWorldImpl::OwnerBodyOf(theirs);
    if (!owner || owner->kinematic || owner->body.get() == theirs) continue;
    for (auto& [other, otherCopy] : copies) {
      if (other != owner->body.get()) continue;
      bare.followers.push_back(
          {mine, btRigidBody::upcast(otherCopy),
           other->getWorldTransform().inverse() * theirs->getWorldTransform()});
    }
  }
  const auto copyOf = [&copies](const btRigidBody& body) -> btRigidBody& {
    for (auto& [theirs, mine] : copies) {
      if (theirs == &body) return *btRigidBody::upcast(mine);
    }
    return btTypedConstraint::getFixedBody();
  };
  for (int i = 0; i < ours.getNumConstraints(); ++i) {
    const auto* joint = static_cast<const btFixedConstraint*>(ours.getConstraint(i));
    auto copy = std::make_unique<btFixedConstraint>(
        copyOf(joint->getRigidBodyA()), copyOf(joint->getRigidBodyB()), joint->getFrameOffsetA(),
        joint->getFrameOffsetB());
    for (int axis = 0; axis < 6; ++axis) {
      copy->setParam(BT_CONSTRAINT_STOP_ERP, joint->getParam(BT_CONSTRAINT_STOP_ERP, axis), axis);
    }
    bare.world.addConstraint(copy.get(), true);
    bare.joints.push_back(std::move(copy));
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
  BuildBare(session->GetScene().System<PhysicsWorld>(), *bare);
  std::int64_t step = 0;
  for (auto _ : state) {
    const Vec3 offset = LapOffset(step);
    for (auto& [object, start] : bare->kinematic) {
      btTransform pose = start;
      pose.setOrigin(start.getOrigin() + btVector3(offset.x, offset.y, offset.z));
      object->setWorldTransform(pose);
    }
    for (BareWorld::Carried& c : bare->carried) {
      const btTransform now = c.carrier->getWorldTransform();
      c.body->setCenterOfMassTransform(now * c.carrierWas.inverse() *
                                       c.body->getCenterOfMassTransform());
      c.body->activate(true);
      c.carrierWas = now;
    }
    for (const BareWorld::Follower& f : bare->followers) {
      f.object->setWorldTransform(f.body->getWorldTransform() * f.offset);
    }
    bare->world.stepSimulation(Clock::FIXED_STEP, 0);
    ++step;
  }
  state.counters["objects"] = static_cast<double>(bare->objects.size());
}
BENCHMARK(BM_PhysicsStepLevelBare)->Unit(benchmark::kMicrosecond);

}  // namespace
