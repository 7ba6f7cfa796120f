/*
 * Runs small physics scenes and checks where bodies, colliders and joints end up, and what is
 * logged when they are given bad values. The tests place objects, change a component or a
 * transform, call Step, and then read back poses, velocities, ray hits or log counts. The
 * simulation takes up such edits when it steps, so the order of edits and Step calls is part of
 * what is tested. Fifty steps make one second, and the margins leave room for the solver and for
 * stepwise integration. The last test builds its own scene twice and compares a hash of the final
 * poses.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "physics_fixture.h"
#include "platform/core/rotation.h"
#include "tests/support/named_cases.h"

namespace platform::testing_physics {
namespace {

using named_cases::PrintTo;

using Bodies = PhysicsTest;

// Free fall from 10 m for one second should end near 10 - 4.905 = 5.1. Velocity is advanced before
// position, so 50 steps fall 9.81 × 0.02² × 1275, about 5.0 m; the margin of 0.2 covers the
// difference.
TEST_F(Bodies, DynamicBodyFallsAndWritesItsPoseBack) {
  Object& box = Box("box", Vec3(0.0f, 10.0f, 0.0f), BodyKind::Dynamic);
  Step(50);  // one second
  const float y = box.GetTransform().Position().y;
  EXPECT_NEAR(y, 10.0f - 0.5f * 9.81f, 0.2f);
  EXPECT_NEAR(box.GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.2f);
}

struct HoldCase {
  const char* name;
  std::function<void(Rigidbody&)> setUp;
  bool falls;
};

class BodyHold : public PhysicsTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BodyHold, UnderGravity) {
  Object& box = Box("box", Vec3(0.0f, 10.0f, 0.0f), BodyKind::Dynamic);
  GetParam().setUp(*box.GetComponent<Rigidbody>());
  // Half a second of free fall is about 1.27 m, so a falling box ends near 8.7, clearly under the
  // limit of 9.0.
  Step(25);
  const float y = box.GetTransform().Position().y;
  if (GetParam().falls) {
    EXPECT_LT(y, 9.0f);
  } else {
    EXPECT_FLOAT_EQ(y, 10.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BodyHold,
    ::testing::Values(HoldCase{"Default", [](Rigidbody&) {}, true},
                      HoldCase{"NoGravity", [](Rigidbody& b) { b.SetUseGravity(false); }, false},
                      HoldCase{"Kinematic", [](Rigidbody& b) { b.SetIsKinematic(true); }, false},
                      HoldCase{"FreezeY",
                               [](Rigidbody& b) {
                                 b.SetConstraints(RigidbodyConstraints::FreezePositionY);
                               },
                               false},
                      HoldCase{"FreezeXZ",
                               [](Rigidbody& b) {
                                 b.SetConstraints(RigidbodyConstraints::FreezePositionX |
                                                  RigidbodyConstraints::FreezePositionZ);
                               },
                               true}),
    named_cases::CaseName{});

TEST_F(Bodies, ImpulseForceAndVelocityChangeTheVelocityAsTheirModesSay) {
  World().SetGravity(Vec3(0.0f));
  Object& box = Box("box", Vec3(0.0f), BodyKind::Dynamic);
  auto& body = *box.GetComponent<Rigidbody>();
  body.SetMass(2.0f);
  Step();
  body.AddForce(Vec3(4.0f, 0.0f, 0.0f), ForceMode::Impulse);  // 2 m/s
  Step();
  EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-4f);
  // A velocity change ignores mass: 3 stays 3 m/s, though the body weighs 2. Treated as an impulse
  // it would give 1.5.
  body.AddForce(Vec3(0.0f, 0.0f, 3.0f), ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(body.Velocity().z, 3.0f, 1e-4f);
  body.AddForce(Vec3(0.0f, 100.0f, 0.0f));  // 50 m/s² for one step of 0.02 s
  Step();
  EXPECT_NEAR(body.Velocity().y, 1.0f, 1e-4f);
  body.SetVelocity(Vec3(0.0f));
  Step();
  EXPECT_EQ(body.Velocity(), Vec3(0.0f));
  // The 2 m/s along x lasted through three steps, those after the impulse, the velocity change and
  // the force, which makes 2 × 3 × 0.02 = 0.12 m. The step after SetVelocity adds nothing.
  EXPECT_NEAR(box.GetTransform().Position().x, 2.0f * 3 * Clock::FIXED_STEP, 1e-4f);
}

TEST_F(Bodies, ForceAtAnOffPointAlsoTurns) {
  World().SetGravity(Vec3(0.0f));
  Object& box = Box("box", Vec3(0.0f), BodyKind::Dynamic);
  auto& body = *box.GetComponent<Rigidbody>();
  Step();
  // The torque is offset × impulse: (0.5, 0, 0) × (0, 0, 1) = (0, -0.5, 0), hence the negative
  // turn about y. The linear part is the same as for a push through the centre, 1 m/s at mass 1.
  body.AddForceAtPosition(Vec3(0.0f, 0.0f, 1.0f), Vec3(0.5f, 0.0f, 0.0f), ForceMode::Impulse);
  Step();
  EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
  EXPECT_LT(body.AngularVelocity().y, -0.5f);  // pushed forward at its right side: turns left
  body.AddTorque(Vec3(0.0f, 10.0f, 0.0f), ForceMode::VelocityChange);
  Step();
  EXPECT_GT(body.AngularVelocity().y, 5.0f);
}

TEST_F(Bodies, DragSlowsABodyDown) {
  World().SetGravity(Vec3(0.0f));
  Object& free = Box("free", Vec3(0.0f), BodyKind::Dynamic);
  Object& dragged = Box("dragged", Vec3(0.0f, 0.0f, 5.0f), BodyKind::Dynamic);
  dragged.GetComponent<Rigidbody>()->SetDrag(1.0f);
  for (Object* o : {&free, &dragged}) o->GetComponent<Rigidbody>()->SetVelocity(Vec3(1, 0, 0));
  Step(50);
  EXPECT_NEAR(free.GetComponent<Rigidbody>()->Velocity().x, 1.0f, 1e-4f);
  // 1 / (1 + drag × step) each step.
  EXPECT_NEAR(dragged.GetComponent<Rigidbody>()->Velocity().x, std::pow(1.0f / 1.02f, 50.0f),
              0.01f);
}

TEST_F(Bodies, KinematicBodyMovedByItsTransformPushesDynamicOnes) {
  World().SetGravity(Vec3(0.0f));
  Object& pusher = Box("pusher", Vec3(-2.0f, 0.0f, 0.0f), BodyKind::Kinematic);
  Object& crate = Box("crate", Vec3(0.0f), BodyKind::Dynamic);
  for (int i = 0; i < 40; ++i) {
    // One move per step lets the body's velocity follow from its transform: 0.1 m in 0.02 s. Forty
    // moves take the pusher from -2 to 2.
    pusher.GetTransform().Translate(Vec3(0.1f, 0.0f, 0.0f));  // 5 m/s
    Step();
  }
  EXPECT_NEAR(pusher.GetTransform().Position().x, 2.0f, 1e-4f);
  EXPECT_GT(crate.GetTransform().Position().x, 1.5f);
  EXPECT_NEAR(pusher.GetComponent<Rigidbody>()->Velocity().x, 5.0f, 0.01f);
}

// A cut piece: held kinematic under a moving parent, then let go and thrown.
TEST_F(Bodies, KinematicPieceSwitchedToDynamicKeepsItsPoseAndCanBeThrown) {
  Object& level = scene.CreateObject("level");
  Object& piece = scene.CreateObject("piece", &level.GetTransform());
  piece.GetTransform().SetLocalPosition(Vec3(0.0f, 5.0f, 0.0f));
  piece.GetTransform().SetLocalRotation(Euler(0.0f, 30.0f, 0.0f));
  auto& body = piece.AddComponent<Rigidbody>();
  body.SetIsKinematic(true);
  piece.AddComponent<CapsuleCollider>().SetRadius(0.2f);
  for (int i = 0; i < 10; ++i) {
    level.GetTransform().Translate(Vec3(0.0f, 0.0f, 0.1f));
    Step();
  }
  const Vec3 held = piece.GetTransform().Position();
  EXPECT_NEAR(glm::distance(held, Vec3(0.0f, 5.0f, 1.0f)), 0.0f, 1e-5f);

  body.SetIsKinematic(false);
  // The pushes come right after the switch, with no step between, so they must count for a body
  // that was kinematic until this moment. The impulses add up: at mass 1 the body leaves with 5
  // m/s upwards and 2 m/s along x.
  body.AddForce(Vec3(0.0f, 5.0f, 0.0f), ForceMode::Impulse);
  body.AddForce(Vec3(2.0f, 0.0f, 0.0f), ForceMode::Impulse);
  body.AddTorque(Vec3(0.0f, 0.0f, 2.0f), ForceMode::Impulse);
  Step();
  const Vec3 after = piece.GetTransform().Position();
  EXPECT_NEAR(after.y, held.y + (5.0f - 9.81f * Clock::FIXED_STEP) * Clock::FIXED_STEP, 1e-3f);
  EXPECT_NEAR(after.x, 2.0f * Clock::FIXED_STEP, 1e-3f);
  // While held, the piece was carried along z at 5 m/s. That motion must not pass into the throw;
  // it would shift z by 0.1 in this one step.
  EXPECT_NEAR(after.z, held.z, 1e-4f);
  EXPECT_GT(body.AngularVelocity().z, 0.1f);
  Step(100);
  EXPECT_LT(piece.GetTransform().Position().y, 0.0f);

  // Caught again: kinematic bodies stay where their transform puts them.
  body.SetIsKinematic(true);
  const Vec3 caught = piece.GetTransform().Position();
  Step(10);
  EXPECT_EQ(piece.GetTransform().Position(), caught);
}

TEST_F(Bodies, SettingTheTransformOfADynamicBodyTeleportsIt) {
  Object& box = Box("box", Vec3(0.0f, 10.0f, 0.0f), BodyKind::Dynamic);
  Step(10);
  // The new position must win over the pose the simulation would write back. After ten steps of
  // falling the box moves at about 2 m/s; even if it keeps that speed, one step lowers it by about
  // 0.04.
  box.GetTransform().SetPosition(Vec3(5.0f, 20.0f, 0.0f));
  Step();
  EXPECT_NEAR(box.GetTransform().Position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(box.GetTransform().Position().y, 20.0f, 0.1f);
}

TEST_F(Bodies, ColliderOnAChildObjectIsPartOfTheBody) {
  Box("ground", Vec3(0.0f, -0.5f, 0.0f), BodyKind::Static, Vec3(10, 1, 10));
  Object& body = scene.CreateObject("body");
  body.GetTransform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
  // The parent has the Rigidbody but no collider, the foot a collider but no Rigidbody. The body
  // stands on the foot, so its origin stops 1 + 0.25 above the ground's top at y = 0.
  body.AddComponent<Rigidbody>();
  Object& foot = scene.CreateObject("foot", &body.GetTransform());
  foot.GetTransform().SetLocalPosition(Vec3(0.0f, -1.0f, 0.0f));
  foot.AddComponent<SphereCollider>().SetRadius(0.25f);
  Step(100);
  EXPECT_NEAR(body.GetTransform().Position().y, 1.25f, 0.03f);
  EXPECT_NEAR(foot.GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(Bodies, DisablingTheBodyLeavesItsCollidersStatic) {
  Object& box = Box("box", Vec3(0.0f, 3.0f, 0.0f), BodyKind::Dynamic);
  Step(5);
  box.GetComponent<Rigidbody>()->SetEnabled(false);
  const Vec3 stopped = box.GetTransform().Position();
  Step(10);
  EXPECT_EQ(box.GetTransform().Position(), stopped);
  EXPECT_EQ(box.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  // A dynamic box dropped on it rests on top.
  Object& top = Box("top", stopped + Vec3(0.0f, 1.5f, 0.0f), BodyKind::Dynamic);
  Step(60);
  EXPECT_NEAR(top.GetTransform().Position().y, stopped.y + 1.0f, 0.03f);

  // Enabled again, it takes its collider back and falls, and the one on top with it.
  box.GetComponent<Rigidbody>()->SetEnabled(true);
  // Free fall over 20 steps is about 0.8 m, so both boxes pass their limits, 0.3 m below the old
  // places, well before the end.
  Step(20);
  EXPECT_EQ(box.GetComponent<BoxCollider>()->AttachedRigidbody(), box.GetComponent<Rigidbody>());
  EXPECT_LT(box.GetTransform().Position().y, stopped.y - 0.3f);
  EXPECT_LT(top.GetTransform().Position().y, stopped.y + 0.7f);
}

TEST_F(Bodies, ReparentingAColliderMovesItBetweenBodies) {
  World().SetGravity(Vec3(0.0f));
  Object& carrier = Box("carrier", Vec3(0.0f), BodyKind::Kinematic);
  Object& hat = Box("hat", Vec3(0.0f, 2.0f, 0.0f), BodyKind::Static, Vec3(0.5f));
  Step();
  hat.GetTransform().SetParent(&carrier.GetTransform());
  Step();
  EXPECT_EQ(hat.GetComponent<BoxCollider>()->AttachedRigidbody(),
            carrier.GetComponent<Rigidbody>());
  carrier.GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  Step();
  auto hit = World().Raycast(Vec3(10.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Owner().Name(), "hat");
  EXPECT_NEAR(hit->distance, 2.75f, 1e-3f);

  // Taken off again, it stays where it was left.
  hat.GetTransform().SetParent(nullptr);
  // The hat is let go and the carrier moved away before one and the same step. If the hat still
  // belonged to the carrier it would follow to x = 0, and the second ray would miss it.
  carrier.GetTransform().SetPosition(Vec3(0.0f));
  Step();
  EXPECT_EQ(hat.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  hit = World().Raycast(Vec3(10.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Owner().Name(), "hat");
}

// Steps in which nothing is re-parented let the sync skip that look; the step after one must not.
TEST_F(Bodies, ColliderReparentedAfterQuietStepsReportsToItsNewBody) {
  World().SetGravity(Vec3(0.0f));
  Object& carrier = Box("carrier", Vec3(0.0f), BodyKind::Kinematic);
  auto& carried = carrier.AddComponent<Recorder>();
  Object& hat = Box("hat", Vec3(0.0f, 3.0f, 0.0f), BodyKind::Static, Vec3(0.5f));
  Step(5);
  hat.GetTransform().SetParent(&carrier.GetTransform());
  Step();
  // Moved onto a wall with the carrier, it touches it as the carrier's part.
  Box("wall", Vec3(4.0f, 3.0f, 0.0f), BodyKind::Static);
  Step();
  // The hat now spans x 3.25 to 3.75 and overlaps the wall, which begins at 3.5. The carrier's own
  // box stays around y = 0, well below the wall, so the contact can come from the hat alone.
  carrier.GetTransform().SetPosition(Vec3(3.5f, 0.0f, 0.0f));
  Step();
  ASSERT_EQ(carried.contacts.size(), 1u);
  EXPECT_EQ(carried.contacts[0].self, "hat");
  EXPECT_EQ(carried.contacts[0].other, "wall");
}

TEST_F(Bodies, ScaledObjectScalesItsCollider) {
  Box("ground", Vec3(0.0f, -0.5f, 0.0f), BodyKind::Static, Vec3(10, 1, 10));
  Object& ball = scene.CreateObject("ball");
  ball.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  ball.GetTransform().SetLocalScale(Vec3(2.0f));
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>().SetRadius(0.25f);
  Step(80);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.03f);
}

// A ball that grows step by step (a head popping in) keeps its shape in step with its scale,
// whether it stands alone or rides a kinematic body.
struct GrowCase {
  const char* name;
  bool onABody;  // a kinematic one
};

class GrowingBall : public PhysicsTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowingBall, ReachesAsFarAsItsScale) {
  Object& ball = scene.CreateObject("ball");
  if (GetParam().onABody) ball.AddComponent<Rigidbody>().SetIsKinematic(true);
  ball.AddComponent<SphereCollider>().SetRadius(0.5f);
  const auto reaches = [this](float x) {
    return World().Raycast(Vec3(x, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)).has_value();
  };
  Step(1);
  EXPECT_FALSE(reaches(1.2f));
  // Stepping after each growth makes the collider follow ten small scale changes instead of one.
  // The last scale is 1 + 0.2 × 10 = 3.
  for (int i = 1; i <= 10; ++i) {
    ball.GetTransform().SetLocalScale(Vec3(1.0f + 0.2f * static_cast<float>(i)));
    Step(1);
  }
  EXPECT_TRUE(reaches(1.2f));  // radius 1.5 now
  EXPECT_FALSE(reaches(1.6f));
  ball.GetTransform().SetLocalScale(Vec3(1.0f));
  Step(1);
  EXPECT_FALSE(reaches(1.2f));
}

INSTANTIATE_TEST_SUITE_P(Physics, GrowingBall,
                         ::testing::Values(GrowCase{"Static", false},
                                           GrowCase{"OnAKinematicBody", true}),
                         named_cases::CaseName{});

TEST_F(Bodies, ConvexMeshRestsOnItsHull) {
  Box("ground", Vec3(0.0f, -0.5f, 0.0f), BodyKind::Static, Vec3(10, 1, 10));
  Object& wedge = scene.CreateObject("wedge");
  wedge.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  wedge.AddComponent<Rigidbody>();
  // A flat slab 0.4 thick whose points lie 0.3 below its origin.
  std::vector<Vec3> points;
  for (float x : {-1.0f, 1.0f}) {
    for (float z : {-1.0f, 1.0f}) {
      points.emplace_back(x, -0.3f, z);
      points.emplace_back(x, 0.1f, z);
    }
  }
  wedge.AddComponent<MeshCollider>().SetPoints(points);
  Step(80);
  EXPECT_NEAR(wedge.GetTransform().Position().y, 0.3f, 0.02f);
}

TEST_F(Bodies, FixedJointHoldsTwoBodiesTogetherUnderAnImpulse) {
  World().SetGravity(Vec3(0.0f));
  Object& a = Box("a", Vec3(0.0f), BodyKind::Dynamic);
  // The unit boxes leave a gap of 0.5, so the joint has to pull a along; contact between the boxes
  // does not push it.
  Object& b = Box("b", Vec3(1.5f, 0.0f, 0.0f), BodyKind::Dynamic);
  auto& joint = a.AddComponent<FixedJoint>();
  joint.SetConnectedBody(b.GetComponent<Rigidbody>());
  Step();
  EXPECT_TRUE(joint.Holding());

  b.GetComponent<Rigidbody>()->AddForce(Vec3(0.0f, 0.0f, 4.0f), ForceMode::Impulse);
  Step(50);
  const Vec3 pa = a.GetTransform().Position();
  const Vec3 pb = b.GetTransform().Position();
  // Two masses of 1 share the impulse of 4, so their common centre moves at 2 m/s and is near z =
  // 2 after a second. However the pair has turned, a stays within about 0.75 of that centre.
  EXPECT_GT(pa.z, 0.5f);  // dragged along
  EXPECT_NEAR(glm::distance(pa, pb), 1.5f, 0.05f);
  // The pair moves and spins as one rigid piece: b stays on a's local +x axis.
  const Vec3 bInA = a.GetTransform().InverseTransformPoint(pb);
  EXPECT_NEAR(bInA.x, 1.5f, 0.05f);
  EXPECT_NEAR(bInA.z, 0.0f, 0.05f);

  // Breaking takes effect at once, but the component lives until the end of the frame. The state
  // is therefore read before the next step, and afterwards the joint is looked up again instead of
  // using the old reference.
  joint.Break();
  EXPECT_TRUE(joint.Broken());
  EXPECT_FALSE(joint.Holding());
  const Vec3 aVelocity = a.GetComponent<Rigidbody>()->Velocity();
  b.GetComponent<Rigidbody>()->AddForce(Vec3(0.0f, 20.0f, 0.0f), ForceMode::Impulse);
  Step(5);
  EXPECT_NEAR(a.GetComponent<Rigidbody>()->Velocity().y, aVelocity.y, 1e-3f);
  EXPECT_EQ(a.GetComponent<FixedJoint>(), nullptr);  // gone at the end of the frame
}

// The knocked-off head: glued to a kinematic anchor on an obstacle, and dropped when the
// obstacle goes.
TEST_F(Bodies, JointToAKinematicAnchorBreaksWhenTheAnchorIsDestroyed) {
  Object& obstacle = Box("obstacle", Vec3(0.0f), BodyKind::Static);
  Object& head = Box("head", Vec3(0.0f, 2.0f, 0.0f), BodyKind::Dynamic, Vec3(0.3f));
  Object& anchor = scene.CreateObject("ContactPoint", &obstacle.GetTransform());
  anchor.GetTransform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  auto& joint = head.AddComponent<FixedJoint>();
  joint.SetConnectedBody(&anchor.AddComponent<Rigidbody>());
  anchor.GetComponent<Rigidbody>()->SetIsKinematic(true);
  Step(50);
  EXPECT_NEAR(head.GetTransform().Position().y, 2.0f, 0.02f);
  // The anchor moves with its obstacle, and the head with it.
  obstacle.GetTransform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
  Step(20);
  EXPECT_NEAR(head.GetTransform().Position().x, 1.0f, 0.05f);

  Ref<FixedJoint> jointRef(joint);
  // The anchor is a child of the obstacle and goes with it, which takes away the body the head was
  // joined to.
  scene.Destroy(obstacle);
  Step();
  EXPECT_FALSE(jointRef);  // broken, and destroyed with the frame
  Step(25);
  EXPECT_LT(head.GetTransform().Position().y, 1.5f);
}

TEST_F(Bodies, JointWithoutAConnectedBodyHoldsToTheWorld) {
  Object& lamp = Box("lamp", Vec3(0.0f, 3.0f, 0.0f), BodyKind::Dynamic, Vec3(0.3f));
  lamp.AddComponent<FixedJoint>();
  Step(50);
  EXPECT_NEAR(lamp.GetTransform().Position().y, 3.0f, 0.02f);
}

TEST_F(Bodies, BadMassIsLoggedAndIgnored) {
  LogCapture log;
  Object& box = Box("box", Vec3(0.0f), BodyKind::Dynamic);
  auto& body = *box.GetComponent<Rigidbody>();
  // Bullet treats a mass of zero as a static body, and NaN would spread through the solver. Each
  // bad call is logged by itself, and the mass keeps its former value of 1.
  body.SetMass(0.0f);
  body.SetMass(std::nanf(""));
  EXPECT_EQ(log.Count("physics.bad_mass"), 2u);
  EXPECT_EQ(body.Mass(), 1.0f);
}

// A broken transform must not reach Bullet: it is reported once and the collider stays put.
TEST_F(Bodies, NonFinitePoseIsReportedOnceAndNotTaken) {
  LogCapture log;
  Object& wall = Box("wall", Vec3(3.0f, 0.0f, 0.0f), BodyKind::Static);
  Object& mover = Box("mover", Vec3(0.0f, 5.0f, 0.0f), BodyKind::Kinematic);
  Step();
  const float nan = std::nanf("");
  // Both colliders had a good pose in the step before, and that is the one to keep. The ray below
  // shows it for the wall: its near face is still at 3 - 0.5 = 2.5.
  wall.GetTransform().SetPosition(Vec3(nan, 0.0f, 0.0f));
  mover.GetTransform().SetPosition(Vec3(0.0f, nan, 0.0f));
  Step(3);
  EXPECT_EQ(log.Count("physics.bad_pose"), 2u);
  auto hit = World().Raycast(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f));
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
  Object& late = Box("late", Vec3(nan), BodyKind::Dynamic);
  Step(2);
  EXPECT_EQ(log.Count("physics.bad_pose"), 3u);
  scene.DestroyImmediate(late);
}

TEST_F(Bodies, JointWithoutABodyOnItsObjectIsReported) {
  LogCapture log;
  Object& loose = scene.CreateObject("loose");
  loose.AddComponent<FixedJoint>();
  Step();
  EXPECT_EQ(log.Count("physics.joint_without_body"), 1u);
  EXPECT_FALSE(loose.GetComponent<FixedJoint>()->Holding());
}

// Poses of a pile of tumbling boxes and a sweeping kinematic bar, as raw bits.
std::uint64_t RunPile() {
  // A scene local to the function carries nothing over to the next run and keeps the raw pointers
  // in pieces valid until the hash is done.
  Scene scene;
  Object& ground = scene.CreateObject("ground");
  ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(20.0f, 1.0f, 20.0f));
  std::vector<Object*> pieces;
  for (int i = 0; i < 24; ++i) {
    Object& o = scene.CreateObject("piece");
    // Six layers of four, each piece turned differently. For i = 7 the place is x = 3 × 0.6 - 1 =
    // 0.8, y = 1.7, z = 0.3, with turns of 119 and 217; that piece is a capsule of mass 1.
    o.GetTransform().SetPose(
        Vec3(static_cast<float>(i % 4) * 0.6f - 1.0f, 1.0f + 0.7f * static_cast<float>(i / 4),
             static_cast<float>(i % 3) * 0.3f),
        Euler(static_cast<float>(i) * 17.0f, static_cast<float>(i) * 31.0f, 0.0f));
    o.AddComponent<Rigidbody>().SetMass(0.5f + static_cast<float>(i % 5) * 0.25f);
    if (i % 2 == 0) {
      o.AddComponent<BoxCollider>().SetSize(Vec3(0.5f));
    } else {
      o.AddComponent<CapsuleCollider>().SetRadius(0.2f);
      o.GetComponent<CapsuleCollider>()->SetHeight(0.8f);
    }
    pieces.push_back(&o);
  }
  Object& bar = scene.CreateObject("bar");
  bar.AddComponent<Rigidbody>().SetIsKinematic(true);
  bar.AddComponent<BoxCollider>().SetSize(Vec3(0.3f, 0.6f, 6.0f));
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float v) {
    std::uint32_t bits;
    // Copying the bits instead of the value keeps the smallest difference visible; even 0.0 and
    // -0.0 hash differently.
    std::memcpy(&bits, &v, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  };
  for (int frame = 0; frame < 240; ++frame) {
    // The bar sweeps along the ground from x = -4 to 5.56, through the place where the pile comes
    // down. Frames of 1/60 s do not line up with steps of 0.02 s, so the way frame time is turned
    // into steps is covered too.
    bar.GetTransform().SetPosition(Vec3(-4.0f + 0.04f * static_cast<float>(frame), 0.3f, 0.0f));
    scene.Frame(1.0 / 60.0);
  }
  for (Object* o : pieces) {
    const Vec3 p = o->GetTransform().Position();
    const Quat q = o->GetTransform().Rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(v);
  }
  return hash;
}

TEST(PhysicsDeterminism, SameSceneSameInputsGiveTheSamePosesBitForBit) {
  const std::uint64_t first = RunPile();
  // Compares two runs in the same process. No expected hash is stored, so a change of Bullet or of
  // the compiler does not fail this test by itself.
  EXPECT_EQ(RunPile(), first);
}

}  // namespace
}  // namespace platform::testing_physics
