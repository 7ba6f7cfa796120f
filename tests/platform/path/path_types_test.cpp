/*
 * Checks that path components can be described in JSON templates and come out configured as
 * written. The fixture registers the path types, and its loader writes a test's JSON to a
 * temporary content file, loads that as a template and instantiates it into a scene. The tests
 * then read the resulting components, step the scene to see a follower move, or search the
 * collected errors for the position of a mistake.
 */
#include "platform/path/path_types.h"

#include <gtest/gtest.h>

#include "platform/data/template.h"
#include "platform/path/path.h"
#include "platform/path/path_follower.h"
#include "platform/path/path_mesh.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"

namespace platform {
namespace {

class PathTypesTest : public testing::Test {
 protected:
  // Runs once the members exist and before the test body, so the types are registered by the first
  // Load.
  PathTypesTest() { RegisterPathTypes(_registry); }

  // Returns null if the template does not load. Instantiation reports into the same list, so a
  // non-null object can still come with errors; check both.
  Object* Load(std::string_view text, ErrorList& errors) {
    _content.Write("templates/road.json", text);
    const Template* road = _store.LoadTemplate("templates/road", errors);
    if (!road) return nullptr;
    return &Instantiate(*road, _scene, nullptr, &errors);
  }

  // Declared before the store, whose initializer uses both the directory and the registry; members
  // are initialized in declaration order.
  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

TEST_F(PathTypesTest, ARoadAndItsFollowerComeFromATemplate) {
  ErrorList errors;
  Object* level = Load(R"({"format": "slimeline-template", "version": 1, "name": "Level",
    "transform": {"position": [0, 0, 100]},
    "children": [
      {"name": "Road", "components": [{"type": "Path", "settings": {"interpolation": "Linear"},
        "points": [{"position": [0, 0, 0]}, {"position": [0, 0, 10], "size": 2}]},
        {"type": "PathMesh", "desc": {"profile": "Ribbon", "radius": 3,
         "channels": [{"clipFrom": 0, "clipTo": 0.5}, {"clipFrom": 0.5, "clipTo": 1,
                       "materialIndex": 1}]}}]},
      {"name": "Kerbs", "components": [{"type": "Path"}, {"type": "PathMesh",
        "desc": {"radius": 3, "road": {"kerbColor": "#FF0000"}}}]},
      {"name": "Runner", "components": [{"type": "PathFollower", "path": "Road",
        "followSpeed": 5, "endBehaviour": "Stop", "rotationOffset": [0, 180, 0]}]}
    ]})",
                       errors);
  ASSERT_TRUE(level && errors.Empty()) << errors.ToString();
  const Object& road = Found(level->FindChild("Road"), "object Road");
  auto* path = road.GetComponent<Path>();
  ASSERT_NE(path, nullptr);
  // Moving the level shifts both points alike, from z 0 and 10 to z 100 and 110, so the length
  // stays 10.
  EXPECT_FLOAT_EQ(path->Length(), 10.0f);
  // Points are the object's own: the path moved with the level.
  EXPECT_FLOAT_EQ(path->Point(1).position.z, 110.0f);
  EXPECT_FLOAT_EQ(path->Point(1).size, 2.0f);
  const auto& mesh = Found(road.GetComponent<PathMesh>(), "PathMesh on Road");
  EXPECT_EQ(mesh.Desc().profile, PathMeshProfile::Ribbon);
  EXPECT_EQ(mesh.Channel(1).materialIndex, 1);

  const Object& kerbObject = Found(level->FindChild("Kerbs"), "object Kerbs");
  // This desc names no profile: its "road" block alone makes the profile Custom.
  auto& kerbs = Found(kerbObject.GetComponent<PathMesh>(), "PathMesh on Kerbs").Desc();
  EXPECT_EQ(kerbs.profile, PathMeshProfile::Custom);
  EXPECT_FLOAT_EQ(kerbs.radius, 3.0f);
  ASSERT_FALSE(kerbs.customProfile.empty());
  EXPECT_EQ(kerbs.customProfile.front().color, Color(1.0f, 0.0f, 0.0f));

  auto* follower = Found(level->FindChild("Runner"), "object Runner").GetComponent<PathFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->GetPath(), path);
  // 60 frames of 1/60 s at speed 5 cover 5 of the road's 10 units, so Percent, a fraction, reaches
  // 0.5.
  for (int frame = 0; frame < 60; ++frame) _scene.Frame(1.0 / 60.0);
  EXPECT_NEAR(follower->Percent(), 0.5, 1e-6);
  // The offset turns the runner round: it faces back along the road.
  EXPECT_NEAR(follower->GetTransform().Forward().z, -1.0f, 1e-5f);
}

TEST_F(PathTypesTest, MistakesAreReportedWhereTheyAre) {
  ErrorList errors;
  Load(R"({"format": "slimeline-template", "version": 1,
    "components": [
      {"type": "PathFollower", "endBehaviour": "Bounce"},
      {"type": "PathMesh", "desc": {"channels": [{"clipTo": 1}]}}
    ]})",
       errors);
  const std::string file = _content.Shown("templates/road.json");
  EXPECT_NE(errors.ToString().find(file + ":3: /components/0/endBehaviour:"), std::string::npos)
      << errors.ToString();
  EXPECT_NE(
      errors.ToString().find(file + ":4: /components/1/desc/channels: expected 2 items, got 1"),
      std::string::npos)
      << errors.ToString();
}

TEST_F(PathTypesTest, ARoadCrossSectionIsNamedByItsKerbs) {
  ErrorList errors;
  Object* road = Load(R"({"format": "slimeline-template", "version": 1, "components": [
    {"type": "Path"},
    {"type": "PathMesh", "desc": {"profile": "Tube", "radius": 3,
      "road": {"kerbWidth": 0.2, "kerbHeight": 0.1, "kerbColor": "#FF0000"}}}]})",
                      errors);
  ASSERT_NE(road, nullptr) << errors.ToString();
  const PathMeshDesc& desc = Found(road->GetComponent<PathMesh>(), "PathMesh on the road").Desc();
  // "road" wins over "profile", whatever the order the file writes them in.
  EXPECT_EQ(desc.profile, PathMeshProfile::Custom);
  const std::vector<ProfilePoint> expected =
      RoadProfile({.kerbWidth = 0.2f, .kerbHeight = 0.1f, .kerbColor = Color(1, 0, 0)});
  // Must be an assertion: the loop indexes both lists by the expected size.
  ASSERT_EQ(desc.customProfile.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(desc.customProfile[i].position, expected[i].position);
    EXPECT_EQ(desc.customProfile[i].color, expected[i].color);
  }
  EXPECT_EQ(desc.radius, 3.0f);
}

}  // namespace
}  // namespace platform
