/*
 * Casts rays through a small scene and checks which collider comes back, at what distance and with
 * what point and normal. The fixture lays boxes along the x axis and hangs two spheres below one
 * kinematic body on the z axis, and the rays run along those two lines. A table varies the layer
 * mask, the length and the trigger setting, while the single tests look at the body reported,
 * changes made without a step, and a zero direction.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "tests/support/named_cases.h"

namespace platform::testing_physics {
namespace {

using named_cases::PrintTo;

class Raycasts : public PhysicsTest {
 protected:
  void SetUp() override {
    // The table builds its masks from the numbers 1 and 2, so Near must be added before Far.
    near = scene.AddLayer("Near");
    far = scene.AddLayer("Far");
    Box("trigger", Vec3(2.0f, 0.0f, 0.0f), BodyKind::Static, Vec3(1.0f), true);
    Box("near", Vec3(5.0f, 0.0f, 0.0f), BodyKind::Static).SetLayer(near);
    Box("far", Vec3(10.0f, 0.0f, 0.0f), BodyKind::Static).SetLayer(far);
    // A body whose two colliders sit on child objects of different layers.
    Object& body = scene.CreateObject("body");
    body.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    // The spheres end up centred at z 20 and 22, so a ray coming down from z 30 meets partFar at
    // 22.5 after 7.5 and partNear at 20.5 after 9.5.
    for (float z : {0.0f, 2.0f}) {
      Object& part = scene.CreateObject(z == 0.0f ? "partNear" : "partFar", &body.GetTransform());
      part.GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, z));
      part.SetLayer(z == 0.0f ? near : far);
      part.AddComponent<SphereCollider>().SetRadius(0.5f);
    }
  }
  int near = 0;
  int far = 0;
};

struct RayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  std::uint32_t mask;  // layers: 0 Default, 1 Near, 2 Far
  TriggerQuery triggers;
  const char* expected;  // nullptr: no hit
  float distance;
};

class RayTable : public Raycasts, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, FindsTheNearestHitOnTheMaskedLayers) {
  const RayCase& c = GetParam();
  Step();
  auto hit = World().Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
  if (!c.expected) {
    // The message is evaluated only when the check fails, and then there is a hit to read the name
    // from.
    EXPECT_FALSE(hit.has_value()) << hit->collider->Owner().Name();
    return;
  }
  ASSERT_TRUE(hit.has_value());
  ASSERT_TRUE(hit->collider);
  EXPECT_EQ(hit->collider->Owner().Name(), c.expected);
  EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
  // The direction is normalized because distance counts world units: MINUS_Z has length 2, and the
  // raw vector would put the expected point twice as far away.
  EXPECT_NEAR(glm::distance(hit->point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f,
              1e-3f);
  EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.direction)), -1.0f, 1e-3f);
}

const Vec3 ORIGIN{0.0f};
const Vec3 X{1.0f, 0.0f, 0.0f};
const Vec3 FROM_BEHIND{0.0f, 0.0f, 30.0f};
const Vec3 MINUS_Z{0.0f, 0.0f, -2.0f};  // not unit length on purpose

INSTANTIATE_TEST_SUITE_P(
    Physics, RayTable,
    ::testing::Values(
        RayCase{"Nearest", ORIGIN, X, 100.0f, ALL_LAYERS, TriggerQuery::Ignore, "near", 4.5f},
        RayCase{"SkipsMaskedLayer", ORIGIN, X, 100.0f, ~LayerBit(1), TriggerQuery::Ignore, "far",
                9.5f},
        RayCase{"HitsTriggersWhenAsked", ORIGIN, X, 100.0f, ALL_LAYERS, TriggerQuery::Hit,
                "trigger", 1.5f},
        RayCase{"TooShort", ORIGIN, X, 4.0f, ALL_LAYERS, TriggerQuery::Ignore, nullptr, 0.0f},
        RayCase{"NothingOnMask", ORIGIN, X, 100.0f, LayerBit(0), TriggerQuery::Ignore, nullptr,
                0.0f},
        RayCase{"ChildOfABody", FROM_BEHIND, MINUS_Z, 100.0f, ALL_LAYERS, TriggerQuery::Ignore,
                "partFar", 7.5f},
        RayCase{"MaskedChildOfABody", FROM_BEHIND, MINUS_Z, 100.0f, LayerBit(1),
                TriggerQuery::Ignore, "partNear", 9.5f}),
    named_cases::CaseName{});

TEST_F(Raycasts, ReportsTheBodyOfTheColliderItHit) {
  Step();
  auto hit = World().Raycast(FROM_BEHIND, MINUS_Z);
  ASSERT_TRUE(hit.has_value());
  ASSERT_TRUE(hit->rigidbody);
  EXPECT_EQ(hit->rigidbody->Owner().Name(), "body");
  auto staticHit = World().Raycast(ORIGIN, X);
  ASSERT_TRUE(staticHit.has_value());
  EXPECT_FALSE(staticHit->rigidbody);
}

TEST_F(Raycasts, SeesCollidersAddedAndMovedSinceTheLastStep) {
  // No step runs between these changes and the rays. The new box is closer than near; once moved
  // to y 5 it is off the ray and near comes first again.
  Object& late = Box("late", Vec3(1.0f, 0.0f, 0.0f), BodyKind::Static, Vec3(0.5f));
  auto hit = World().Raycast(ORIGIN, X);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Owner().Name(), "late");
  late.GetTransform().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
  hit = World().Raycast(ORIGIN, X);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Owner().Name(), "near");
}

TEST_F(Raycasts, ZeroDirectionHitsNothing) {
  EXPECT_FALSE(World().Raycast(ORIGIN, Vec3(0.0f)).has_value());
}

}  // namespace
}  // namespace platform::testing_physics
