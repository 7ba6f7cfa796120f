#include "game/obstacles/hide_after_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/path/path.h"
#include "platform/path/path_follower.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/ease.h"
#include "tests/game/obstacles/obstacle_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// A 100 m straight road and a detour beside it; the runner standing on the road; a cone halfway
// along the road with a cap and a switched-off ribbon below it, a twin beside it sharing the
// cone's material, one prop placed before the start and one far along the road.
constexpr std::string_view LEVEL = R"({"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {"name": "Road", "components": [
      {"type": "Path", "settings": {"interpolation": "Linear"},
       "points": [{"position": [0, 0, 0]}, {"position": [0, 0, 100]}]},
      {"type": "RoadSingleton"}]},
    {"name": "Detour", "components": [{"type": "Path", "settings": {"interpolation": "Linear"},
      "points": [{"position": [10, 0, 0]}, {"position": [10, 0, 100]}]}]},
    {"name": "Runner", "components": [{"type": "PathFollower", "path": "Road"}, {"type": "Player"}]},
    {"name": "Cone", "transform": {"position": [2, 0, 50]}, "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "cone"}, "materials": ["materials/candy"]},
      {"type": "PathProjector"}, {"type": "HideAfterPlayer"}],
     "children": [
       {"name": "Cap", "components": [
         {"type": "MeshRenderer", "mesh": {"primitive": "sphere"},
          "materials": ["materials/candy", "materials/candy"]}]},
       {"name": "Ribbon", "active": false, "components": [
         {"type": "MeshRenderer", "mesh": {"primitive": "box"}, "materials": ["materials/candy"]}]}]},
    {"name": "Twin", "transform": {"position": [-2, 0, 50]}, "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "cone"}, "materials": ["materials/candy"]}]},
    {"name": "BeforeStart", "transform": {"position": [0, 0, -5]}, "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "box"}, "materials": ["materials/candy"]},
      {"type": "PathProjector"}, {"type": "HideAfterPlayer"}]},
    {"name": "Far", "transform": {"position": [0, 0, 80]}, "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "box"}, "materials": ["materials/candy"]},
      {"type": "PathProjector"}, {"type": "HideAfterPlayer"}]}
  ]})";

class HideAfterPlayerTest : public testing::Test {
 protected:
  HideAfterPlayerTest() : _level(LEVEL) {}

  void SetUp() override {
    ASSERT_TRUE(_level.Load()) << _level.game.errors;
    _shared = Renderer("Twin").SharedMaterial();
    _level.Steps(1);
  }

  platform::PathFollower& Follower() {
    return Found(Found(Player::Default(), "Player").Follower(), "PathFollower on the runner");
  }
  HideAfterPlayer& Hider(std::string_view path) { return _level.Component<HideAfterPlayer>(path); }
  platform::MeshRenderer& Renderer(std::string_view path) {
    return _level.Component<platform::MeshRenderer>(path);
  }
  // The runner stands at `percent` of the road for one physics step.
  void StandAt(double percent, int steps = 1) {
    Follower().SetPercent(percent);
    _level.Steps(steps);
  }

  test::ObstacleLevel _level;
  std::shared_ptr<platform::Material> _shared;
};

TEST_F(HideAfterPlayerTest, FadesItsOwnCopiesOutOnceThePlayerHasPassedAndIsGoneHalfASecondLater) {
  StandAt(0.3, 3);
  EXPECT_FALSE(Hider("Cone").IsHidden());
  platform::Ref<platform::Object> cone = _level.Get("Cone");
  // The check reads the follower in the physics step: the step after it went past, it hides.
  StandAt(0.55);
  ASSERT_TRUE(Hider("Cone").IsHidden());
  EXPECT_FALSE(Hider("Far").IsHidden());

  std::vector<platform::Material*> copies;
  for (std::string_view path : {"Cone", "Cone/Cap"}) {
    for (const auto& material : Renderer(path).SharedMaterials()) {
      EXPECT_NE(material, _shared) << path;
      copies.push_back(material.get());
    }
  }
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[1], copies[2]) << "each material of a renderer has a copy of its own";
  // Switched-off objects were not collected: theirs stays shared.
  EXPECT_EQ(_level.Component<platform::MeshRenderer>("Cone/Ribbon").SharedMaterial(), _shared);

  _level.Seconds(0.24);
  const float expected = 1.0f - platform::Ease(platform::EaseType::OutQuad, 0.5f);
  for (platform::Material* copy : copies) EXPECT_NEAR(copy->BaseColor().a, expected, 0.06f);
  EXPECT_NEAR(copies[0]->BaseColor().r, _shared->BaseColor().r, 1e-6f) << "only alpha fades";
  _level.Seconds(0.2);
  EXPECT_TRUE(cone) << "still there before its half second is over";
  _level.Seconds(0.08);
  EXPECT_FALSE(cone);

  // Others that share the material keep it as it was.
  EXPECT_EQ(Renderer("Twin").SharedMaterial(), _shared);
  EXPECT_FLOAT_EQ(_shared->BaseColor().a, 1.0f);
}

TEST_F(HideAfterPlayerTest, HidesOnlyOnce) {
  StandAt(0.3);
  StandAt(0.6);
  ASSERT_TRUE(Hider("Cone").IsHidden());
  const std::shared_ptr<platform::Material> copy = Renderer("Cone").SharedMaterial();
  Hider("Cone").Hide();
  StandAt(0.3);
  StandAt(0.6);
  EXPECT_EQ(Renderer("Cone").SharedMaterial(), copy);
}

TEST_F(HideAfterPlayerTest, AnObjectThePlayerWasNeverBehindNeverHides) {
  platform::Ref<platform::Object> early = _level.Get("BeforeStart");
  for (double percent : {0.0, 0.2, 0.9}) StandAt(percent, 3);
  Follower().SetPath(&_level.Component<platform::Path>("Detour"));
  _level.Steps(60);
  ASSERT_TRUE(early);
  EXPECT_FALSE(Hider("BeforeStart").IsHidden());
  EXPECT_EQ(Renderer("BeforeStart").SharedMaterial(), _shared);
}

TEST_F(HideAfterPlayerTest, LeavingTheRoadHidesWhatThePlayerWasStillBehind) {
  StandAt(0.3, 2);
  // The same percent on another path: the player is no longer on the road behind them.
  Follower().SetPath(&_level.Component<platform::Path>("Detour"));
  _level.Steps(1);
  EXPECT_TRUE(Hider("Cone").IsHidden());
  EXPECT_TRUE(Hider("Far").IsHidden());
  EXPECT_FALSE(Hider("BeforeStart").IsHidden());
}

struct PauseCase {
  std::string name;
  bool hides;  // at the first check after being enabled again
};

class HideAfterPlayerPause : public HideAfterPlayerTest,
                             public testing::WithParamInterface<PauseCase> {};

// While disabled it does not check; enabled again, what it saw at its last check decides: an
// object the player was behind hides, one the player was never behind does not.
TEST_P(HideAfterPlayerPause, ChecksOnlyWhileEnabled) {
  const PauseCase& c = GetParam();
  StandAt(0.5);
  Hider(c.name).SetEnabled(false);
  StandAt(0.9, 10);
  Follower().SetPath(&_level.Component<platform::Path>("Detour"));
  _level.Steps(10);
  EXPECT_FALSE(Hider(c.name).IsHidden());
  EXPECT_EQ(Renderer(c.name).SharedMaterial(), _shared);
  Hider(c.name).SetEnabled(true);
  _level.Steps(1);
  EXPECT_EQ(Hider(c.name).IsHidden(), c.hides);
}

INSTANTIATE_TEST_SUITE_P(HideAfterPlayer, HideAfterPlayerPause,
                         testing::Values(PauseCase{"Far", true}, PauseCase{"BeforeStart", false}),
                         named_cases::CaseName{});

// Without a runner, a road or a projector there is nothing to compare: nothing hides, nothing
// breaks, and a missing projector is told once, by the object's name.
TEST(HideAfterPlayerAlone, WithoutRunnerRoadOrProjectorDoesNothing) {
  test::ObstacleLevel level(R"({"format": "slimeline-template", "version": 1, "name": "Level",
    "children": [
      {"name": "Lonely", "transform": {"position": [0, 0, 5]}, "components": [
        {"type": "PathProjector"}, {"type": "HideAfterPlayer"}]},
      {"name": "Projectorless", "components": [{"type": "HideAfterPlayer"}]}]})");
  platform::LogCapture log;
  ASSERT_TRUE(level.Load()) << level.game.errors;
  level.Steps(30);
  EXPECT_FALSE(level.Component<HideAfterPlayer>("Lonely").IsHidden());
  EXPECT_FALSE(level.Component<HideAfterPlayer>("Projectorless").IsHidden());
  ASSERT_EQ(log.Count("obstacles.hide.no_projector"), 1u);
  EXPECT_NE(log.Find("obstacles.hide.no_projector")->text.find("'Projectorless'"),
            std::string::npos);
}

}  // namespace
}  // namespace game
