/*
 * Checks which objects are told about triggers and contacts, how often, and with what names,
 * points and normals. Recorder components sit on the objects, store what they are told while the
 * scene steps, and can run a hook from inside a callback. The pair tests go through the
 * combinations of body kind and trigger flag; later ones move, re-layer, disable or destroy
 * objects between steps or within a callback. An entry is expected once when a pair starts to
 * touch, and again only after the pair has been apart, switched off or kept from colliding.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform::testing_physics {
namespace {

using named_cases::PrintTo;

struct PairCase {
  std::string name;
  BodyKind kindA;
  bool triggerA;
  BodyKind kindB;
  bool triggerB;
};

std::string SideName(BodyKind kind, bool trigger) {
  return std::string(KindName(kind)) + (trigger ? "Trigger" : "Solid");
}

std::vector<PairCase> AllPairs() {
  const BodyKind kinds[] = {BodyKind::Static, BodyKind::Kinematic, BodyKind::Dynamic};
  std::vector<PairCase> cases;
  for (int a = 0; a < 3; ++a) {
    for (int ta = 0; ta < 2; ++ta) {
      for (int b = a; b < 3; ++b) {
        // Three kinds, solid or trigger, give six sorts of side and 21 unordered pairs. Within one
        // kind tb starts at ta, so solid with trigger is listed and its mirror image is not.
        for (int tb = (a == b ? ta : 0); tb < 2; ++tb) {
          cases.push_back({SideName(kinds[a], ta == 1) + "_" + SideName(kinds[b], tb == 1),
                           kinds[a], ta == 1, kinds[b], tb == 1});
        }
      }
    }
  }
  return cases;
}

class PairCallbacks : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Two overlapping boxes without gravity, watched for a while: a pair with a trigger reports one
// entry to each side, two solids report one contact to each side, two static colliders nothing.
TEST_P(PairCallbacks, FireOncePerPair) {
  const PairCase& c = GetParam();
  World().SetGravity(Vec3(0.0f));
  Object& a = Box("a", Vec3(0.0f), c.kindA, Vec3(1.0f), c.triggerA);
  // The unit boxes overlap by 0.2 from the start. Two dynamic solids may be pushed apart during
  // the 30 steps, and that must not yield a second report.
  Object& b = Box("b", Vec3(0.8f, 0.0f, 0.0f), c.kindB, Vec3(1.0f), c.triggerB);
  auto& recordA = a.AddComponent<Recorder>();
  auto& recordB = b.AddComponent<Recorder>();
  Step(30);

  const bool bothStatic = c.kindA == BodyKind::Static && c.kindB == BodyKind::Static;
  const bool trigger = c.triggerA || c.triggerB;
  // Kinematic against static counts as a full pair, although neither side can be pushed: with two
  // solids, each side expects one contact. A static trigger against a static solid expects
  // nothing.
  const std::size_t triggers = !bothStatic && trigger ? 1 : 0;
  const std::size_t contacts = !bothStatic && !trigger ? 1 : 0;
  ASSERT_EQ(recordA.triggers.size(), triggers);
  ASSERT_EQ(recordB.triggers.size(), triggers);
  ASSERT_EQ(recordA.contacts.size(), contacts);
  ASSERT_EQ(recordB.contacts.size(), contacts);
  if (triggers == 1) {
    EXPECT_EQ(recordA.triggers[0], "b");
    EXPECT_EQ(recordB.triggers[0], "a");
  }
  if (contacts == 1) {
    ASSERT_FALSE(recordA.contacts[0].points.empty());
    EXPECT_EQ(recordA.contacts[0].other, "b");
    EXPECT_EQ(recordB.contacts[0].other, "a");
    EXPECT_EQ(recordA.contacts[0].hasThisBody, c.kindA != BodyKind::Static);
    EXPECT_EQ(recordA.contacts[0].hasOtherBody, c.kindB != BodyKind::Static);
    // Each side's normal points from the other collider towards itself.
    EXPECT_LT(recordA.contacts[0].points[0].normal.x, -0.9f);
    EXPECT_GT(recordB.contacts[0].points[0].normal.x, 0.9f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, PairCallbacks, ::testing::ValuesIn(AllPairs()),
                         named_cases::CaseName{});

using Callbacks = PhysicsTest;

TEST_F(Callbacks, RestingContactIsReportedOnceWithPointsOnTheSurface) {
  Object& ground = Box("ground", Vec3(0.0f, -0.5f, 0.0f), BodyKind::Static, Vec3(10, 1, 10));
  Object& ball = scene.CreateObject("ball");
  ball.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>().SetRadius(0.25f);
  auto& onBall = ball.AddComponent<Recorder>();
  auto& onGround = ground.AddComponent<Recorder>();
  // Long enough for the ball to fall asleep: a sleeping contact is still the same contact.
  Step(250);
  // Guards the test itself: if the ball had not fallen asleep, the single contact below would not
  // show that sleep keeps a contact alive.
  EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());

  ASSERT_EQ(onBall.contacts.size(), 1u);
  ASSERT_EQ(onGround.contacts.size(), 1u);
  const ContactPoint& p = onBall.contacts[0].points[0];
  EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
  EXPECT_GT(p.normal.y, 0.99f);
  EXPECT_LT(onGround.contacts[0].points[0].normal.y, -0.99f);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(Callbacks, LeavingAndComingBackEntersAgain) {
  Box("gate", Vec3(0.0f), BodyKind::Static, Vec3(1.0f), true);
  Object& runner = Box("runner", Vec3(-3.0f, 0.0f, 0.0f), BodyKind::Kinematic);
  auto& record = runner.AddComponent<Recorder>();
  // Both boxes are one unit wide and overlap while x is between -1 and 1. The path is out, in,
  // still in, out, in, still in, which makes two entries.
  const float xs[] = {-3.0f, 0.0f, 0.1f, 3.0f, 0.0f, 0.0f};
  for (float x : xs) {
    runner.GetTransform().SetPosition(Vec3(x, 0.0f, 0.0f));
    Step();
  }
  EXPECT_EQ(record.triggers, (std::vector<std::string>{"gate", "gate"}));
}

struct TriggerCase {
  const char* name;
  bool childIsTrigger;
};

class ChildCollider : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// The runner's shape: a kinematic body whose colliders sit on child objects that move under it.
// Either the child or the thing it meets is the trigger.
TEST_P(ChildCollider, FollowsItsMovingObjectAndReportsToItAndToTheBodysObject) {
  const bool childIsTrigger = GetParam().childIsTrigger;
  Object& runner = scene.CreateObject("runner");
  runner.AddComponent<Rigidbody>().SetIsKinematic(true);
  auto& onRunner = runner.AddComponent<Recorder>();
  Object& head = scene.CreateObject("head", &runner.GetTransform());
  auto& sphere = head.AddComponent<SphereCollider>();
  sphere.SetRadius(0.2f);
  sphere.SetIsTrigger(childIsTrigger);
  auto& onHead = head.AddComponent<Recorder>();
  Object& pickup =
      Box("pickup", Vec3(0.0f, 3.0f, 0.0f), BodyKind::Static, Vec3(0.5f), !childIsTrigger);
  auto& onPickup = pickup.AddComponent<Recorder>();

  // The runner itself does not move. The pickup's underside is at 2.75 and the head has radius
  // 0.2, so they first meet at i = 9, with the head at 2.7, and the last step must not report the
  // pair again.
  for (int i = 0; i <= 10; ++i) {
    head.GetTransform().SetLocalPosition(Vec3(0.0f, 0.3f * static_cast<float>(i), 0.0f));
    Step();
  }
  EXPECT_EQ(onHead.triggers, std::vector<std::string>{"pickup"});
  // The runner has no collider of its own; it hears of the pickup through its body. The pickup is
  // told once, and with the head's name.
  EXPECT_EQ(onRunner.triggers, std::vector<std::string>{"pickup"});
  EXPECT_EQ(onPickup.triggers, std::vector<std::string>{"head"});
  EXPECT_EQ(head.GetComponent<SphereCollider>()->AttachedRigidbody(),
            runner.GetComponent<Rigidbody>());
  EXPECT_EQ(pickup.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Physics, ChildCollider,
                         ::testing::Values(TriggerCase{"OtherIsTrigger", false},
                                           TriggerCase{"ChildIsTrigger", true}),
                         named_cases::CaseName{});

struct OrderCase {
  const char* name;
  bool wallFirst;  // the wall is made before the body
};

class BodyParts : public PhysicsTest, public ::testing::WithParamInterface<OrderCase> {};

// Which of a body's colliders touched is told right, whichever of the two Bullet sees first.
TEST_P(BodyParts, ContactNamesTheColliderThatTouched) {
  const bool wallFirst = GetParam().wallFirst;
  if (wallFirst) Box("wall", Vec3(1.2f, 0.0f, 0.0f), BodyKind::Static, Vec3(0.5f));
  Object& body = scene.CreateObject("body");
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  for (const char* name : {"left", "middle", "right"}) {
    Object& part = scene.CreateObject(name, &body.GetTransform());
    // Just the right sphere, spanning x 0.7 to 1.3, reaches the wall, which spans 0.95 to 1.45.
    // The middle one ends at 0.3.
    const float x = name[0] == 'l' ? -1.0f : name[0] == 'm' ? 0.0f : 1.0f;
    part.GetTransform().SetLocalPosition(Vec3(x, 0.0f, 0.0f));
    part.AddComponent<SphereCollider>().SetRadius(0.3f);
  }
  auto& onBody = body.AddComponent<Recorder>();
  if (!wallFirst) Box("wall", Vec3(1.2f, 0.0f, 0.0f), BodyKind::Static, Vec3(0.5f));
  // The wall was made in one of two places, so it is looked up by name once both have been passed.
  auto& onWall = Found(scene.Find("wall"), "object wall").AddComponent<Recorder>();
  Step(3);
  ASSERT_EQ(onBody.contacts.size(), 1u);
  EXPECT_EQ(onBody.contacts[0].self, "right");
  ASSERT_EQ(onWall.contacts.size(), 1u);
  EXPECT_EQ(onWall.contacts[0].other, "right");
  EXPECT_GT(onWall.contacts[0].points[0].normal.x, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Physics, BodyParts,
                         ::testing::Values(OrderCase{"BodyFirst", false},
                                           OrderCase{"WallFirst", true}),
                         named_cases::CaseName{});

TEST_F(Callbacks, StaticColliderMovedByItsTransformIsFound) {
  Object& runner = Box("runner", Vec3(0.0f), BodyKind::Kinematic);
  auto& record = runner.AddComponent<Recorder>();
  Object& barrier = Box("barrier", Vec3(5.0f, 0.0f, 0.0f), BodyKind::Static);
  Step(3);
  EXPECT_TRUE(record.contacts.empty());
  // The runner stays still throughout, so the pair is found only if the new transform of a static
  // collider reaches the simulation.
  barrier.GetTransform().SetPosition(Vec3(0.5f, 0.0f, 0.0f));
  Step();
  EXPECT_EQ(record.contacts.size(), 1u);
}

TEST_F(Callbacks, DestroyingItselfInsideItsCallbackIsDeferred) {
  Object& pickup = Box("pickup", Vec3(0.0f), BodyKind::Static, Vec3(1.0f), true);
  auto& onPickup = pickup.AddComponent<Recorder>();
  // Destroy leaves the object in place until the end of the frame, so the Recorder is still alive
  // when its own callback returns.
  onPickup.onTrigger = [](Recorder& r) { r.GetScene().Destroy(r.Owner()); };
  Ref<Object> pickupRef(pickup);
  Object& runner = Box("runner", Vec3(0.2f, 0.0f, 0.0f), BodyKind::Kinematic);
  auto& onRunner = runner.AddComponent<Recorder>();
  Step();
  // The pickup lived to the end of the frame: the runner's side was told too.
  EXPECT_FALSE(pickupRef);
  EXPECT_EQ(onRunner.triggers, std::vector<std::string>{"pickup"});
  Step(3);
  EXPECT_EQ(onRunner.triggers.size(), 1u);
}

TEST_F(Callbacks, DisablingInsideACallbackStopsTheRestOfItsPairs) {
  Object& runner = Box("runner", Vec3(0.0f), BodyKind::Kinematic);
  auto& onRunner = runner.AddComponent<Recorder>();
  // The runner's first trigger switches it off: whatever else it touched this step is dropped.
  onRunner.onTrigger = [](Recorder& r) { r.Owner().SetActive(false); };
  // Both triggers overlap the runner from the start, and the order in which it meets them is left
  // open; the check below adds up their two sides.
  Object& first = Box("first", Vec3(0.3f, 0.0f, 0.0f), BodyKind::Static, Vec3(1.0f), true);
  Object& second = Box("second", Vec3(-0.3f, 0.0f, 0.0f), BodyKind::Static, Vec3(1.0f), true);
  auto& onFirst = first.AddComponent<Recorder>();
  auto& onSecond = second.AddComponent<Recorder>();
  Step();
  EXPECT_EQ(onRunner.triggers.size(), 1u);
  // Neither trigger hears anything, not even the one whose event switched the runner off.
  EXPECT_EQ(onFirst.triggers.size() + onSecond.triggers.size(), 0u);
  // Back on, it enters them both anew.
  runner.SetActive(true);
  // Cleared before the step, or the first entry would switch the runner off again. The old record
  // stays, so the total becomes 1 + 2 = 3.
  onRunner.onTrigger = nullptr;
  Step();
  EXPECT_EQ(onRunner.triggers.size(), 3u);
  EXPECT_EQ(onFirst.triggers.size(), 1u);
  EXPECT_EQ(onSecond.triggers.size(), 1u);
}

TEST_F(Callbacks, DestroyingABodyWithChildCollidersInsideACallbackIsSafe) {
  Object& runner = scene.CreateObject("runner");
  runner.AddComponent<Rigidbody>().SetIsKinematic(true);
  for (int i = 0; i < 3; ++i) {
    Object& part = scene.CreateObject("part", &runner.GetTransform());
    part.GetTransform().SetLocalPosition(Vec3(0.0f, static_cast<float>(i), 0.0f));
    part.AddComponent<SphereCollider>().SetRadius(0.4f);
  }
  auto& onRunner = runner.AddComponent<Recorder>();
  int contacts = 0;
  onRunner.onContact = [&contacts](Recorder& r, const Contact&) {
    ++contacts;
    // The first part vanishes on the spot while contacts of other parts may still be waiting, so
    // the delivery must cope with colliders that are gone. The runner itself goes at the end of
    // the frame, which keeps r valid here.
    r.GetScene().DestroyImmediate(r.Owner().GetTransform().Child(0).Owner());
    r.GetScene().Destroy(r.Owner());
  };
  // Reaches from y = -1 to 3, so all three parts, at heights 0, 1 and 2, touch it in the same
  // step.
  Box("wall", Vec3(0.5f, 1.0f, 0.0f), BodyKind::Static, Vec3(0.5f, 4.0f, 1.0f));
  Step(3);
  EXPECT_EQ(scene.ObjectCount(), 1u);
  EXPECT_GE(contacts, 1);
}

TEST_F(Callbacks, LayersThatDoNotCollideNeverMeet) {
  const int road = scene.AddLayer("Road");
  const int ghost = scene.AddLayer("Ghost");
  World().SetLayersCollide(road, ghost, false);
  Object& ground = Box("ground", Vec3(0.0f, -0.5f, 0.0f), BodyKind::Static, Vec3(10, 1, 10));
  ground.SetLayer(road);
  Object& falling = Box("falling", Vec3(0.0f, 1.0f, 0.0f), BodyKind::Dynamic, Vec3(0.5f));
  falling.SetLayer(ghost);
  auto& record = falling.AddComponent<Recorder>();
  Step(50);
  EXPECT_TRUE(record.contacts.empty());
  // A free fall of one second from y = 1 ends near -3.9, so this shows that the box went through
  // the ground, not just that no contact was recorded.
  EXPECT_LT(falling.GetTransform().Position().y, -1.0f);
  EXPECT_FALSE(World().LayersCollide(road, ghost));
  EXPECT_TRUE(World().LayersCollide(road, road));

  // Let them meet again: a box resting inside the ground is pushed out.
  World().SetLayersCollide(road, ghost, true);
  // Starts with its lower face at 0.25, above the ground's top at 0, and must come to rest with
  // its centre at 0.25.
  Object& second = Box("second", Vec3(3.0f, 0.5f, 0.0f), BodyKind::Dynamic, Vec3(0.5f));
  second.SetLayer(ghost);
  auto& secondRecord = second.AddComponent<Recorder>();
  Step(50);
  EXPECT_EQ(secondRecord.contacts.size(), 1u);
  EXPECT_NEAR(second.GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(Callbacks, ChangingAnObjectsLayerTakesEffectAtTheNextStep) {
  const int ghost = scene.AddLayer("Ghost");
  World().SetLayersCollide(0, ghost, false);
  Box("wall", Vec3(0.0f), BodyKind::Static);
  Object& runner = Box("runner", Vec3(0.5f, 0.0f, 0.0f), BodyKind::Kinematic);
  runner.SetLayer(ghost);
  auto& record = runner.AddComponent<Recorder>();
  Step(3);
  EXPECT_TRUE(record.contacts.empty());
  runner.SetLayer(0);
  Step();
  EXPECT_EQ(record.contacts.size(), 1u);
  // Nothing moves in this test, so the layer alone starts and ends the pair. The step on this
  // layer is what ends it; without it the return to layer 0 would go unnoticed and no second
  // contact would follow.
  runner.SetLayer(ghost);
  Step();
  runner.SetLayer(0);
  Step();
  EXPECT_EQ(record.contacts.size(), 2u);
}

TEST_F(Callbacks, BadLayerIndexIsLoggedAndIgnored) {
  LogCapture log;
  // Indices start at 0, so MAX_LAYERS itself is already out of range. The call must leave the
  // settings of layer 0 alone.
  World().SetLayersCollide(0, Scene::MAX_LAYERS, false);
  EXPECT_EQ(log.Count("physics.bad_layer"), 1u);
  EXPECT_TRUE(World().LayersCollide(0, 0));
  // An object on a layer that cannot exist is told once, not every step.
  Box("odd", Vec3(0.0f), BodyKind::Static).SetLayer(Scene::MAX_LAYERS + 5);
  Step(5);
  // One report comes from the call above and one from the object, although the object is met in
  // five steps.
  EXPECT_EQ(log.Count("physics.bad_layer"), 2u);
}

}  // namespace
}  // namespace platform::testing_physics
