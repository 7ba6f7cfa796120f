/*
 * Checks that camera components described in a JSON template load into the same state as
 * components set up in code, that a loaded rig drives the scene's output camera, and that a bad
 * value is refused with its file, line and path. Each test writes a template into temporary
 * content, loads it through the asset store and then either instantiates it into the fixture's
 * scene or reads the error list. The parameterised cases at the end put one faulty component entry
 * at a time into a fixed template.
 */
#include "platform/camera/camera_types.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/camera/camera_brain.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// Members are built in the order they are declared: _store is constructed from the content
// directory and the registry, so both must stay above it. The constructor body registers the
// camera types after the members exist and before a test loads a template.
class CameraTypesTest : public testing::Test {
 protected:
  CameraTypesTest() { RegisterCameraTypes(_registry); }

  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

// A runner with a close camera behind it, and a wide one of lower priority whose values are out
// of range, as a designer might write them.
constexpr const char* RIG = R"({"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {"name": "Runner", "transform": {"position": [10, 0, 5], "rotation": [0, 90, 0]},
     "children": [{"name": "Head", "transform": {"position": [0, 2, 0]}}]},
    {"name": "Close", "components": [
      {"type": "VirtualCamera", "follow": "Runner", "fieldOfView": 50, "priority": 20},
      {"type": "ThirdPersonFollow", "shoulderOffset": [1, 0, 0], "verticalArmLength": 2,
       "cameraDistance": 5, "damping": [0, 0, 0]}]},
    {"name": "Wide", "components": [
      {"type": "VirtualCamera", "follow": "Runner", "lookAt": "Runner/Head",
       "fieldOfView": 200, "priority": 5, "lookAtDamping": -1},
      {"type": "ThirdPersonFollow", "cameraSide": 3, "cameraDistance": -4,
       "damping": [-1, 0.5, 2]}]}
  ]
})";

// The expected object gets the same out-of-range values (200, -1, 3, -4) through the setters, and
// the getters of both sides are compared. The test therefore holds whatever limits the setters
// apply, and fails if loading treats such a value differently from code.
TEST_F(CameraTypesTest, LoadedCamerasMatchTheSameValuesSetInCode) {
  _content.Write("rig.json", RIG);
  ErrorList errors;
  const Template* rig = _store.LoadTemplate("rig", errors);
  ASSERT_NE(rig, nullptr) << errors.ToString();
  Object& level = Instantiate(*rig, _scene);

  Object& expected = _scene.CreateObject("expected");
  auto& camera = expected.AddComponent<VirtualCamera>();
  camera.SetFieldOfView(200.0f);
  camera.SetLookAtDamping(-1.0f);
  auto& body = expected.AddComponent<ThirdPersonFollow>();
  body.SetCameraSide(3.0f);
  body.SetCameraDistance(-4.0f);
  body.SetDamping({-1, 0.5f, 2});

  Object* wide = level.FindChild("Wide");
  ASSERT_NE(wide, nullptr);
  const auto* wideCamera = wide->GetComponent<VirtualCamera>();
  ASSERT_NE(wideCamera, nullptr);
  // The paths in the template must resolve to objects of this instance; "Runner/Head" goes from
  // the level down to a grandchild.
  EXPECT_EQ(wideCamera->Follow(), level.FindChild("Runner"));
  EXPECT_EQ(wideCamera->LookAt(), level.FindChild("Runner/Head"));
  EXPECT_EQ(wideCamera->FieldOfView(), camera.FieldOfView());
  EXPECT_EQ(wideCamera->Priority(), 5);
  EXPECT_EQ(wideCamera->LookAtDamping(), camera.LookAtDamping());
  const auto* wideBody = wide->GetComponent<ThirdPersonFollow>();
  ASSERT_NE(wideBody, nullptr);
  EXPECT_EQ(wideBody->CameraSide(), body.CameraSide());
  EXPECT_EQ(wideBody->CameraDistance(), body.CameraDistance());
  EXPECT_EQ(wideBody->Damping(), body.Damping());

  // Close holds ordinary values, so they are compared with the literals from the template.
  const auto* closeBody =
      Found(level.FindChild("Close"), "object Close").GetComponent<ThirdPersonFollow>();
  ASSERT_NE(closeBody, nullptr);
  EXPECT_EQ(closeBody->ShoulderOffset(), Vec3(1, 0, 0));
  EXPECT_EQ(closeBody->VerticalArmLength(), 2.0f);
  EXPECT_EQ(closeBody->CameraDistance(), 5.0f);
}

TEST_F(CameraTypesTest, TheLoadedRigFilmsItsRunner) {
  _content.Write("rig.json", RIG);
  ErrorList errors;
  const Template* rig = _store.LoadTemplate("rig", errors);
  ASSERT_NE(rig, nullptr) << errors.ToString();
  Object& level = Instantiate(*rig, _scene);
  Object& mainCamera = _scene.CreateObject("Main Camera");
  CameraBrain& brain = _scene.System<CameraBrain>();
  brain.SetOutput(mainCamera);
  // The output has to be set before this call, because the checks below read what this single
  // frame wrote to it. Close has zero damping, so no further frames are needed for it to settle.
  _scene.Frame(1.0 / 60.0);

  // The higher priority goes live: shoulder 1 to the runner's right (-Z, as it faces +X), arm 2
  // up, 5 back along +X.
  EXPECT_EQ(brain.LiveCamera(),
            Found(level.FindChild("Close"), "object Close").GetComponent<VirtualCamera>());
  // From the runner at (10, 0, 5): the shoulder gives z 5 - 1 = 4, the arm gives y 0 + 2 = 2, and
  // the distance gives x 10 - 5 = 5.
  const Vec3 position = mainCamera.GetTransform().Position();
  EXPECT_NEAR(position.x, 5.0f, 1e-4f);
  EXPECT_NEAR(position.y, 2.0f, 1e-4f);
  EXPECT_NEAR(position.z, 4.0f, 1e-4f);
  EXPECT_EQ(brain.FieldOfView(), 50.0f);
}

struct BadValue {
  const char* name;
  const char* component;  // one component entry, on line 2 of its file
  const char* message;    // after "file:2: /children/0/components/0/"
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CameraTypesBadValue : public CameraTypesTest, public testing::WithParamInterface<BadValue> {};

TEST_P(CameraTypesBadValue, IsReportedAtItsPlace) {
  _content.Write("bad.json", std::string(R"({"format": "slimeline-template", "version": 1,
  "children": [{"name": "Rig", "components": [)") +
                                 GetParam().component + R"(]}, {"name": "Runner"}]})");
  ErrorList errors;
  // One bad value refuses the whole template, and it must give exactly one error, with no
  // follow-up errors.
  EXPECT_EQ(_store.LoadTemplate("bad", errors), nullptr);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]),
            _content.Shown("bad.json") + ":2: /children/0/components/0/" + GetParam().message);
}

// Runner exists in the template as the second child, so "Runner/Hat" fails only at its last part.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraTypesBadValue,
    testing::Values(
        BadValue{"FieldOfViewAsText", R"({"type": "VirtualCamera", "fieldOfView": "wide"})",
                 "fieldOfView: expected a number, got a string"},
        BadValue{"FractionalPriority", R"({"type": "VirtualCamera", "priority": 1.5})",
                 "priority: expected a whole number, got 1.5"},
        BadValue{"FollowMissingObject", R"({"type": "VirtualCamera", "follow": "Runner/Hat"})",
                 "follow: no object at \"Runner/Hat\""},
        BadValue{"LookAtNumber", R"({"type": "VirtualCamera", "lookAt": 3})",
                 "lookAt: expected a path \"Body/Head\" or null, got a number"},
        BadValue{"DampingOfTwoNumbers", R"({"type": "ThirdPersonFollow", "damping": [1, 2]})",
                 "damping: expected an array of 3 numbers, got 2"},
        BadValue{"CameraSideAsText", R"({"type": "ThirdPersonFollow", "cameraSide": "left"})",
                 "cameraSide: expected a number, got a string"}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
