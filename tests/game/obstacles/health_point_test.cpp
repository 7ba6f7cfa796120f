#include "game/obstacles/health_point.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/obstacles/hide_after_player.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/world_label.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/support/found.h"

namespace game {
namespace {

// Two pickups of the same template on the runner's line, 8 m and 40 m ahead, and a kinematic
// prop with no tracker that sits in the first one's trigger from the start.
constexpr std::string_view PICKUPS = R"(
    {"template": "templates/health_point", "name": "Near", "transform": {"position": [0, 0, 8]}},
    {"template": "templates/health_point", "name": "Far", "transform": {"position": [0, 0, 40]}},
    {"name": "Prop", "transform": {"position": [0, 0.9, 8]}, "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "SphereCollider", "radius": 0.2}]})";

class HealthPointTest : public testing::Test {
 protected:
  HealthPointTest() : _level(PICKUPS) {}

  void SetUp() override {
    ASSERT_TRUE(_level.Load()) << _level.game.errors;
    _near = _level.Find("Near");
    _far = _level.Find("Far");
    ASSERT_TRUE(_near && _far);
  }

  static platform::Transform& Model(platform::Object& pickup) {
    return Found(pickup.FindChild("Hover/Model"), "object Hover/Model").GetTransform();
  }
  static std::shared_ptr<platform::Material> Material(platform::Object& pickup) {
    return Found(Model(pickup).Owner().GetComponent<platform::MeshRenderer>(),
                 "MeshRenderer on Hover/Model")
        .SharedMaterial();
  }
  // Runs until the runner has taken the near pickup.
  void RunToTheNearPickup() {
    _level.StartRun();
    for (int i = 0; i < 200 && _level.Runner().height < 2.25f; ++i) _level.Steps(1);
    ASSERT_FLOAT_EQ(_level.Runner().height, 2.5f);
  }

  test::RoadLevel _level;
  platform::Ref<platform::Object> _near;
  platform::Ref<platform::Object> _far;
};

TEST_F(HealthPointTest, WaitsUntouchedForABodyAndIgnoresWhatHasNoTracker) {
  // Local to the holder that bobs it: an untaken gem is not drawn anywhere.
  const platform::Vec3 model = Model(*_near).LocalPosition();
  _level.Seconds(1.0);  // the prop has been in its trigger all along
  EXPECT_TRUE(Found(_near->GetComponent<HealthPoint>(), "HealthPoint on Near").IsCollisionable());
  EXPECT_EQ(Model(*_near).LocalPosition(), model);
  RunToTheNearPickup();
  EXPECT_FALSE(Found(_near->GetComponent<HealthPoint>(), "HealthPoint on Near").IsCollisionable());
}

// The model is drawn onto its body point's place in the world, so it rides on with the runner
// instead of staying behind where the pickup stood.
TEST_F(HealthPointTest, TheModelIsDrawnOntoTheBodyAndMovesOnWithIt) {
  RunToTheNearPickup();
  const float takenAt = _level.Runner().GetTransform().Position().z;
  _level.Seconds(0.9);
  const float runnerZ = _level.Runner().GetTransform().Position().z;
  ASSERT_GT(runnerZ - takenAt, 8.0f);
  ASSERT_TRUE(_near);
  const platform::Vec3 model = Model(*_near).Position();
  // Its target keeps the offset the pickup's root had from the body point when taken.
  EXPECT_NEAR(model.z, runnerZ + (8.0f - takenAt), 0.5f);
  EXPECT_NEAR(model.x, 0.0f, 0.3f);
  EXPECT_LT(Model(*_near).LocalScale().x, 0.5f);
}

TEST_F(HealthPointTest, FadesACopyOfItsMaterialAndIsGoneASecondAfterTheTouch) {
  const std::shared_ptr<platform::Material> shared = Material(*_near);
  ASSERT_EQ(Material(*_far), shared);
  RunToTheNearPickup();
  _level.Steps(1);
  EXPECT_EQ(_near->GetComponentInChildren<HideAfterPlayer>(), nullptr)
      << "a taken pickup ends by itself, not by being passed";
  _level.Seconds(0.5);
  ASSERT_TRUE(_near);
  const std::shared_ptr<platform::Material> copy = Material(*_near);
  EXPECT_NE(copy, shared);
  EXPECT_LT(copy->GetColor("_BaseColor").a, 0.5f);
  EXPECT_FLOAT_EQ(copy->GetFloat("_WaveSpeed"), 0.0f);
  EXPECT_GT(copy->GetFloat("_SquishFactor"), 0.0f);
  // The other pickup of the template keeps its look.
  EXPECT_EQ(Material(*_far), shared);
  EXPECT_FLOAT_EQ(shared->GetColor("_BaseColor").a, 1.0f);
  EXPECT_GT(shared->GetFloat("_WaveSpeed"), 0.0f);

  _level.Seconds(0.55);
  EXPECT_FALSE(_near);
  EXPECT_TRUE(_far);
}

// The "+1" pops over the absorbed gem and rides on with the runner, rising a little, instead of
// staying behind on the road for the camera to sweep past.
TEST_F(HealthPointTest, TheTextPopsRisesAndRidesAlongWithTheRunner) {
  platform::Transform& holder =
      Found(_near->FindChild("Text Holder"), "object Text Holder").GetTransform();
  platform::WorldLabel& label =
      Found(_near->GetComponentInChildren<platform::WorldLabel>(), "WorldLabel under Near");
  EXPECT_EQ(label.GetColor().a, 0.0f) << "hidden until taken";
  RunToTheNearPickup();
  const float startY = holder.Position().y;
  const float takenAt = _level.Runner().GetTransform().Position().z;
  const float textAhead = holder.Position().z - takenAt;

  _level.Seconds(0.5);
  EXPECT_NEAR(holder.LocalScale().x, 1.0f, 0.05f) << "popped to full size";
  EXPECT_GT(label.GetColor().a, 0.9f);
  _level.Seconds(0.4);
  ASSERT_TRUE(_near);
  const float runnerZ = _level.Runner().GetTransform().Position().z;
  ASSERT_GT(runnerZ - takenAt, 8.0f);
  EXPECT_NEAR(holder.Position().z - runnerZ, textAhead, 0.5f) << "left behind on the road";
  EXPECT_GT(holder.Position().y, startY);
  EXPECT_LE(holder.Position().y, HealthPoint::TEXT_END_HEIGHT);
  EXPECT_LT(holder.LocalScale().x, 0.8f) << "shrinking as it fades";
  EXPECT_LT(label.GetColor().a, 0.9f);
}

// The sparkle is a burst from the pickup's own fixed pool: it goes off once at the touch and is
// spent before the pickup is gone.
TEST_F(HealthPointTest, SparklesOnceFromItsOwnPoolAndTheBurstDiesOut) {
  platform::ParticleSystem& sparkle =
      Found(_near->GetComponentInChildren<platform::ParticleSystem>(), "ParticleSystem under Near");
  _level.Seconds(0.5);
  EXPECT_EQ(sparkle.ParticleCount(), 0) << "nothing before the touch";
  RunToTheNearPickup();
  _level.Steps(1);
  const int burst = sparkle.ParticleCount();
  EXPECT_GT(burst, 0);
  EXPECT_LE(burst, sparkle.Desc().maxParticles);
  _level.Seconds(0.8);
  ASSERT_TRUE(_near);
  EXPECT_EQ(sparkle.ParticleCount(), 0);
  EXPECT_FALSE(sparkle.IsPlaying());
}

}  // namespace
}  // namespace game
