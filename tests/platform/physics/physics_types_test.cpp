/*
 * Checks that physics components described in JSON end up with the right values, behave in a
 * running scene, and give exact messages when a value is wrong. Each test writes its JSON into a
 * temporary content folder and loads it through an AssetStore whose registry knows the physics
 * types. Templates are instantiated into the fixture's scene, while whole scene files go through
 * LoadScene and then ApplySceneSettings, which brings the layer collision rules into the world.
 * Tests about behaviour then step the scene and look at poses, joints or what a Recorder
 * collected.
 */
#include "platform/physics/physics_types.h"

#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/data/template.h"
#include "platform/physics/scene_physics.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform::testing_physics {
namespace {

using named_cases::PrintTo;

class PhysicsTypesTest : public PhysicsTest {
 protected:
  PhysicsTypesTest() {
    RegisterPhysicsTypes(_registry);
    // Recorder comes from the test fixture, not from the platform, so it needs its own
    // registration before JSON can name it as a component type.
    _registry.Register<Recorder>("Recorder");
  }

  // Writes the text as name.json and loads it by the name without its extension. A load error
  // marks the test as failed but does not stop it, because gtest's ASSERT macros cannot be used in
  // a function that returns a value. Callers therefore assert that the result is not null before
  // they instantiate it.
  const Template* Load(std::string_view name, std::string_view text) {
    _content.Write(std::string(name) + ".json", text);
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate(name, errors);
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    return loaded;
  }

  // The order of these three members matters: _store's initializer uses _content and _registry,
  // and members are constructed from top to bottom. Moving _store up would make it read objects
  // that do not exist yet.
  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
};

// Every designer value of every physics component.
constexpr const char* CRATE = R"({"format": "slimeline-template", "version": 1,
  "name": "Crate",
  "components": [
    {"type": "Rigidbody", "mass": 2.5, "drag": 0.3, "angularDrag": 0.1, "useGravity": false,
     "isKinematic": true, "constraints": ["FreezePositionY", "FreezeRotation"]},
    {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [1, 2, 3]}
  ],
  "children": [
    {"name": "Ball", "components": [
      {"type": "Rigidbody", "constraints": "FreezeAll"},
      {"type": "SphereCollider", "radius": 0.25, "center": [1, 0, 0]},
      {"type": "FixedJoint", "connectedBody": ""}]},
    {"name": "Pill", "components": [
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": "Z"}]},
    {"name": "Hull", "components": [
      {"type": "MeshCollider", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}]}
  ]
})";

// The root's Rigidbody is compared with a second one filled through the setters, so loading is
// held to whatever the setters store. The colliders and joints are compared with plain numbers
// from the JSON.
TEST_F(PhysicsTypesTest, LoadedComponentsMatchTheSameValuesSetInCode) {
  const Template* crate = Load("crate", CRATE);
  ASSERT_NE(crate, nullptr);
  Object& root = Instantiate(*crate, scene);

  Object& expected = scene.CreateObject("expected");
  auto& body = expected.AddComponent<Rigidbody>();
  body.SetMass(2.5f);
  body.SetDrag(0.3f);
  body.SetAngularDrag(0.1f);
  body.SetUseGravity(false);
  body.SetIsKinematic(true);
  // The JSON gives these two as a list of names, which must load as the flags combined with a
  // bitwise or.
  body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);

  const auto* loaded = root.GetComponent<Rigidbody>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Mass(), body.Mass());
  EXPECT_EQ(loaded->Drag(), body.Drag());
  EXPECT_EQ(loaded->AngularDrag(), body.AngularDrag());
  EXPECT_EQ(loaded->UseGravity(), body.UseGravity());
  EXPECT_EQ(loaded->IsKinematic(), body.IsKinematic());
  EXPECT_EQ(loaded->Constraints(), body.Constraints());

  const auto* box = root.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsTrigger());
  EXPECT_EQ(box->Center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(box->Size(), Vec3(1, 2, 3));

  Object* ball = root.FindChild("Ball");
  ASSERT_NE(ball, nullptr);
  // Ball writes its constraints as a single string instead of a list, so this covers the other
  // accepted form.
  EXPECT_EQ(Found(ball->GetComponent<Rigidbody>(), "Rigidbody on Ball").Constraints(),
            RigidbodyConstraints::FreezeAll);
  const auto* sphere = ball->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->Radius(), 0.25f);
  EXPECT_EQ(sphere->Center(), Vec3(1, 0, 0));
  // Compares pointers: the joint on Ball must refer to the very Rigidbody on the root, not to
  // Ball's own or to one with equal values.
  EXPECT_EQ(Found(ball->GetComponent<FixedJoint>(), "FixedJoint on Ball").ConnectedBody(), loaded);

  const auto* pill = Found(root.FindChild("Pill"), "object Pill").GetComponent<CapsuleCollider>();
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(pill->Radius(), 0.3f);
  EXPECT_EQ(pill->Height(), 1.5f);
  EXPECT_EQ(pill->Direction(), Axis::Z);
  const Object& hull = Found(root.FindChild("Hull"), "object Hull");
  // Checks only how many points arrived, not their coordinates.
  EXPECT_EQ(Found(hull.GetComponent<MeshCollider>(), "MeshCollider on Hull").Points().size(), 4u);
}

TEST_F(PhysicsTypesTest, ALoadedJointHoldsItsBodies) {
  const Template* pair = Load("pair", R"({"format": "slimeline-template", "version": 1,
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}],
  "children": [{"name": "Hanging", "transform": {"position": [0, -2, 0]}, "components": [
    {"type": "Rigidbody", "mass": 3}, {"type": "BoxCollider"},
    {"type": "FixedJoint", "connectedBody": ""}]}]})");
  ASSERT_NE(pair, nullptr);
  Object& root = Instantiate(*pair, scene);
  // The kinematic root does not fall, so it serves as the anchor. At Earth gravity a free body
  // drops 0.5 * 9.81 * 0.6 * 0.6, about 1.8 m, in this time. That is far beyond the 0.05 allowed
  // below, so a joint that does nothing cannot pass.
  Step(30);
  Object* hanging = root.FindChild("Hanging");
  ASSERT_NE(hanging, nullptr);
  EXPECT_TRUE(Found(hanging->GetComponent<FixedJoint>(), "FixedJoint on Hanging").Holding());
  // Gravity would have pulled a free body about 2 m down in these 0.6 s.
  EXPECT_NEAR(hanging->GetTransform().Position().y, -2.0f, 0.05f);
}

struct BadValue {
  const char* name;
  const char* component;  // one component entry, on line 2 of its file
  const char* message;    // after "file:2: /components/0/"
};

// Uses WithParamInterface because PhysicsTypesTest already derives from testing::Test;
// TestWithParam would add a second Test base.
class PhysicsTypesBadValue : public PhysicsTypesTest,
                             public testing::WithParamInterface<BadValue> {};

TEST_P(PhysicsTypesBadValue, IsReportedAtItsPlace) {
  _content.Write("bad.json", std::string(R"({"format": "slimeline-template", "version": 1,
  "components": [)") + GetParam().component +
                                 "]}");
  ErrorList errors;
  EXPECT_EQ(_store.LoadTemplate("bad", errors), nullptr);
  // One bad value must give exactly one error. This has to be an ASSERT, since errors[0] is read
  // next.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]),
            _content.Shown("bad.json") + ":2: /components/0/" + GetParam().message);
}

// Each message starts with the rest of the path to the bad value, and list positions count from 0.
// For UnknownConstraint the second name is wrong, so the full path is /components/0/constraints/1.
// The list of allowed names is compared as text, so adding, renaming or reordering a constraint
// means updating that case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsTypesBadValue,
    testing::Values(
        BadValue{"ZeroMass", R"({"type": "Rigidbody", "mass": 0})",
                 "mass: expected a mass above 0, got 0"},
        BadValue{"NegativeMass", R"({"type": "Rigidbody", "mass": -2.5})",
                 "mass: expected a mass above 0, got -2.5"},
        BadValue{"UnknownConstraint",
                 R"({"type": "Rigidbody", "constraints": ["FreezePositionY", "FreezeW"]})",
                 "constraints/1: expected one of None, FreezePositionX, FreezePositionY, "
                 "FreezePositionZ, FreezeRotationX, FreezeRotationY, FreezeRotationZ, "
                 "FreezePosition, FreezeRotation, FreezeAll, got \"FreezeW\""},
        BadValue{"KinematicAsNumber", R"({"type": "Rigidbody", "isKinematic": 1})",
                 "isKinematic: expected true or false, got a number"},
        BadValue{"UnknownCapsuleDirection", R"({"type": "CapsuleCollider", "direction": "W"})",
                 "direction: expected one of X, Y, Z, got \"W\""},
        BadValue{"BoxSizeOfTwoNumbers", R"({"type": "BoxCollider", "size": [1, 2]})",
                 "size: expected an array of 3 numbers, got 2"},
        BadValue{"MeshPointAsText", R"({"type": "MeshCollider", "points": [[0, 0, 0], "up"]})",
                 "points/1: expected an array of 3 numbers, got a string"},
        BadValue{"TriggerFlagAsText",
                 R"({"type": "SphereCollider", "radius": 1, "isTrigger": "yes"})",
                 "isTrigger: expected true or false, got a string"}),
    named_cases::CaseName{});

// The runner as a template: a kinematic body with a box trigger, and a recorder of what it meets.
constexpr const char* RUNNER = R"({"format": "slimeline-template", "version": 1,
  "name": "Runner", "layer": "Player",
  "components": [
    {"type": "Rigidbody", "isKinematic": true},
    {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 1, 0.5]},
    {"type": "Recorder"}
  ]
})";

TEST_F(PhysicsTypesTest, ALoadedTriggerFiresAgainstAStaticColliderOfTheSameScene) {
  _content.Write("templates/runner.json", RUNNER);
  _content.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "layers": ["Default", "Player", "Road"],
    "objects": [
      {"name": "Wall", "layer": "Road", "transform": {"position": [0, 0, 3]},
       "components": [{"type": "BoxCollider", "size": [4, 2, 0.5]}, {"type": "Recorder"}]},
      {"template": "templates/runner"}
    ]})");
  const SceneLoadResult result = LoadScene(scene, _store);
  ASSERT_TRUE(result.Ok()) << result.errors.ToString();
  ApplySceneSettings(scene, result.settings);
  ASSERT_EQ(result.roots.size(), 2u);
  // The roots are expected in the order of the file's objects: the wall is 0 and the runner is 1.
  Object& runner = *result.roots[1];
  auto* runnerSeen = runner.GetComponent<Recorder>();
  auto* wallSeen = result.roots[0]->GetComponent<Recorder>();

  // Slides forward into the wall, as the runner does along the road.
  for (int i = 0; i < 20 && runnerSeen->triggers.empty(); ++i) {
    // With both boxes centred on their objects, the wall's near face is at 3 - 0.25 = 2.75 and the
    // runner reaches 0.25 ahead of its centre. They first touch at i = 10, where z is 2.5. The
    // loop could go on to z = 4.75, so a trigger that never fires ends it and fails the check
    // below instead of hanging.
    runner.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 0.25f * static_cast<float>(i)));
    Step();
  }
  ASSERT_EQ(runnerSeen->triggers.size(), 1u);
  EXPECT_EQ(runnerSeen->triggers[0], "Wall");
  // The wall hears of the meeting too, although it has no Rigidbody and its collider is not a
  // trigger.
  EXPECT_EQ(wallSeen->triggers, std::vector<std::string>{"Runner"});
  EXPECT_GT(runner.GetTransform().Position().z, 2.0f);  // not before it reached the wall
}

struct IgnoreCase {
  const char* name;
  const char* ignoreCollisions;
  bool contact;
};

class SceneIgnoreCollisions : public PhysicsTypesTest,
                              public testing::WithParamInterface<IgnoreCase> {};

// A solid kinematic runner sliding through a static wall: the scene's ignored pair of layers
// stops the contact, any other pair leaves it.
TEST_P(SceneIgnoreCollisions, DecideWhetherTheRunnerTouchesTheWall) {
  _content.Write("scene.json", std::string(R"({"format": "slimeline-scene", "version": 1,
    "layers": ["Default", "Player", "Road"],
    "ignoreCollisions": )") + GetParam().ignoreCollisions +
                                   R"(,
    "objects": [
      {"name": "Wall", "layer": "Road", "transform": {"position": [0, 0, 3]},
       "components": [{"type": "BoxCollider", "size": [4, 2, 0.5]}]},
      {"name": "Runner", "layer": "Player",
       "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
                      {"type": "Recorder"}]}
    ]})");
  const SceneLoadResult result = LoadScene(scene, _store);
  ASSERT_TRUE(result.Ok()) << result.errors.ToString();
  // Whatever the world held before, the scene's matrix replaces it.
  World().SetLayersCollide(1, 2, !GetParam().contact);
  // Layers 1 and 2 are Player and Road, by their position in the scene's list. The pair was just
  // set to the opposite of the expected answer, so neither a default nor a leftover value can
  // pass. In the cases that expect contact, this call has to switch the pair back on.
  ApplySceneSettings(scene, result.settings);
  EXPECT_EQ(World().LayersCollide(1, 2), GetParam().contact);
  // The rule must hold both ways round, whichever layer the scene names first.
  EXPECT_EQ(World().LayersCollide(2, 1), GetParam().contact);
  // Default against Road is in none of the cases, so it must still collide.
  EXPECT_TRUE(World().LayersCollide(0, 2));

  Object& runner = *result.roots[1];
  // Moves the centre from 0 to 5.75, right past the wall's far face at 3.25. Steps of 0.25 are
  // half the wall's depth, so the runner cannot jump over it.
  for (int i = 0; i < 24; ++i) {
    runner.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 0.25f * static_cast<float>(i)));
    Step();
  }
  // The runner overlaps the wall for several steps, yet one contact is expected: it is reported
  // once for the meeting, not once per step.
  EXPECT_EQ(Found(runner.GetComponent<Recorder>(), "Recorder on Runner").contacts.size(),
            GetParam().contact ? 1u : 0u);
}

// OtherPairIgnored turns off Player against itself, which must leave Player against Road alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneIgnoreCollisions,
    testing::Values(IgnoreCase{"Ignored", R"([["Player", "Road"]])", false},
                    IgnoreCase{"IgnoredTheOtherWayRound", R"([["Road", "Player"]])", false},
                    IgnoreCase{"OtherPairIgnored", R"([["Player", "Player"]])", true},
                    IgnoreCase{"NoneIgnored", "[]", true}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform::testing_physics
