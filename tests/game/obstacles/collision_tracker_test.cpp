#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_data_main.h"
#include "game/runner/user_controll.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// A bar over the whole road, `bottom` to `top` metres above it, 10 m ahead of the runner.
std::string BarAt(float bottom, float top, bool enabled = true) {
  return fmt::format(
      R"({{"name": "Bar", "transform": {{"position": [0, 0, 10]}}, "components": [
        {{"type": "BoxCollider", "size": [6, {}, 0.4], "center": [0, {}, 0]}},
        {{"type": "Barrier", "enabled": {}}}]}})",
      top - bottom, (top + bottom) / 2.0f, enabled);
}

// What a run through a barrier did to the runner.
struct HitRecord {
  int cuts = 0;
  int headsKnocked = 0;
  platform::Transform* knockedHead = nullptr;
};

class RunnerHits {
 public:
  explicit RunnerHits(test::RoadLevel& level) {
    level.BodyTracker().OnBodyCutted.Subscribe(
        [this](platform::Transform*, platform::Vec3) { ++record.cuts; });
    level.HeadTracker().OnHeadCutted.Subscribe([this](platform::Transform* head, platform::Vec3) {
      if (!head) return;
      ++record.headsKnocked;
      record.knockedHead = head;
    });
  }
  HitRecord record;
};

struct BarrierHitCase {
  const char* name;
  float bottom;
  float top;
  float heightAfter;  // of a 2 m body
  bool headKept;
  int cuts;
  bool barrierEnabled = true;
};

class BarrierHit : public testing::TestWithParam<BarrierHitCase> {};

TEST_P(BarrierHit, CutsOrKnocksTheHeadOffByWhereItTouches) {
  const BarrierHitCase& c = GetParam();
  test::RoadLevel level(BarAt(c.bottom, c.top, c.barrierEnabled));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  RunnerHits hits(level);
  level.StartRun();
  level.Seconds(2.0);

  EXPECT_NEAR(level.Runner().height, c.heightAfter, 0.15f);
  EXPECT_EQ(level.HeadTracker().HeadModel() != nullptr, c.headKept);
  EXPECT_EQ(hits.record.cuts, c.cuts);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, BarrierHit,
    testing::Values(BarrierHitCase{"LowClampsAtTheShortest", 0.3f, 0.6f, 1.0f, false, 1},
                    BarrierHitCase{"LowerHalf", 0.7f, 0.8f, 1.4f, false, 1},
                    BarrierHitCase{"Middle", 0.9f, 1.1f, 2.0f, false, 1},
                    BarrierHitCase{"NearTheTop", 1.9f, 2.05f, 2.0f, false, 0},
                    BarrierHitCase{"OnTheHeadOnly", 2.4f, 2.6f, 2.0f, false, 0},
                    BarrierHitCase{"OverTheHead", 3.5f, 3.8f, 2.0f, true, 0},
                    BarrierHitCase{"SwitchedOff", 0.9f, 1.1f, 2.0f, true, 0, false}),
    named_cases::CaseName{});

int JointsOn(const platform::Object& object) {
  std::vector<platform::FixedJoint*> joints;
  object.GetComponents(joints);
  return static_cast<int>(joints.size());
}

int JointsUnder(const platform::Object& object) {
  std::vector<platform::FixedJoint*> joints;
  object.GetComponentsInChildren(joints, true);
  return static_cast<int>(joints.size());
}

// A body touch nearest the top knocks the head off: the joint that glues it to the obstacle goes
// on the head model's own root body, never on the runner's, which must keep moving. (The head's
// own collider covers the top of the body, so the physics rarely brings such a touch to the body
// first: the contact is handed to the tracker as the physics would hand it.)
TEST(BodyCollisionTracker, ATouchNearestTheTopGluesTheHeadModelAndLeavesTheRunnerFree) {
  test::RoadLevel level(R"({"name": "Post", "transform": {"position": [3, 0, 20]},
    "components": [{"type": "BoxCollider", "size": [0.2, 4, 0.2], "center": [0, 2, 0]}]})");
  ASSERT_TRUE(level.Load()) << level.game.errors;
  platform::Object& runner = level.Runner().Owner();
  RunnerHits hits(level);
  level.StartRun();
  level.Steps(5);

  platform::Rigidbody* runnerBody = runner.GetComponent<platform::Rigidbody>();
  std::vector<platform::Collider*> bodyColliders;
  level.Body().Owner().GetComponentsInChildren(bodyColliders);
  ASSERT_FALSE(bodyColliders.empty());
  const platform::Vec3 top =
      level.Body().GetNearest(platform::Vec3(0.0f, 100.0f, 0.0f))->GetWorldPosition();
  const platform::ContactPoint point{top, platform::Vec3(0.0f, 0.0f, -1.0f), -0.01f};
  platform::Contact contact{level.Find("Post")->GetComponent<platform::Collider>(),
                            bodyColliders.back(),
                            nullptr,
                            runnerBody,
                            {&point, 1}};
  const int runnerJointsBefore = JointsUnder(runner);
  level.BodyTracker().SendDamage(contact);

  ASSERT_EQ(hits.record.headsKnocked, 1);
  EXPECT_EQ(hits.record.cuts, 0);
  platform::Object& head = hits.record.knockedHead->Owner();
  EXPECT_EQ(JointsOn(head), 1);
  EXPECT_EQ(JointsOn(runner), 0);
  // The runner lost the head model (with its hat's own joint) and gained none.
  EXPECT_EQ(JointsUnder(runner), runnerJointsBefore - (JointsUnder(head) - 1));
  const float before = runner.GetTransform().Position().z;
  level.Seconds(0.5);
  EXPECT_GT(runner.GetTransform().Position().z, before + 2.0f) << "the runner was held back";
}

// A health point `z` metres ahead, `y` above the road.
std::string PickupAt(float z, float y = 0.0f, std::string_view name = "Pickup") {
  return fmt::format(
      R"({{"template": "templates/health_point", "name": "{}",
        "transform": {{"position": [0, {}, {}]}}}})",
      name, y, z);
}

std::string Pickups(int count, float firstZ) {
  std::string objects;
  for (int i = 0; i < count; ++i) {
    if (i > 0) objects += ",\n";
    objects += PickupAt(firstZ + 3.0f * static_cast<float>(i), 0.0f, fmt::format("Pickup {}", i));
  }
  return objects;
}

struct GrowCase {
  const char* name;
  int pickups;
  float startHeight;
  float heightAfter;
};

class PickupGrowth : public testing::TestWithParam<GrowCase> {};

TEST_P(PickupGrowth, EachPickupGrowsTheBodyOnceUpToTheTallest) {
  const GrowCase& c = GetParam();
  test::RoadLevel level(Pickups(c.pickups, 8.0f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  level.Runner().height = c.startHeight;
  level.StartRun();
  level.Seconds(3.0);
  EXPECT_FLOAT_EQ(level.Runner().height, c.heightAfter);
}

INSTANTIATE_TEST_SUITE_P(Runner, PickupGrowth,
                         testing::Values(GrowCase{"One", 1, 2.0f, 2.5f},
                                         GrowCase{"Three", 3, 2.0f, 3.5f},
                                         GrowCase{"ClampsAtTheTallest", 2, 5.8f, 6.0f},
                                         GrowCase{"AtTheTallestAlready", 1, 6.0f, 6.0f}),
                         named_cases::CaseName{});

TEST(HeadCollisionTracker, AKnockedOffHeadGrowsBackWithTheNextPickup) {
  test::RoadLevel level(BarAt(2.4f, 2.6f) + ",\n" + PickupAt(25.0f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  RunnerHits hits(level);
  level.StartRun();
  level.Seconds(1.8);
  ASSERT_EQ(hits.record.headsKnocked, 1);
  ASSERT_EQ(level.HeadTracker().HeadModel(), nullptr);

  level.Seconds(1.0);  // past the pickup at 25 m
  platform::Transform* head = level.HeadTracker().HeadModel();
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->IsChildOf(level.HeadTracker().GetTransform()));
  level.Seconds(1.0);  // it has grown to its full size
  EXPECT_NEAR(head->LocalScale().x, 1.0f, 1e-4f);
  // The old head lies where it fell, glued to the barrier; the new one is not glued.
  EXPECT_EQ(JointsOn(head->Owner()), 0);
}

// Raised to the top of the body, the pickup is reached by the head and the body's top colliders
// in the same step: it counts once.
TEST(HealthPoint, HeadAndBodyTouchingInOneStepGrowTheBodyOnce) {
  test::RoadLevel level(PickupAt(8.0f, 1.2f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  level.StartRun();
  level.Seconds(1.5);
  EXPECT_FLOAT_EQ(level.Runner().height, 2.5f);
  EXPECT_NE(level.HeadTracker().HeadModel(), nullptr);
}

// The steering listens to both trackers' cuts; once it is gone, a cut must reach nobody.
TEST(BodyCollisionTracker, CutsGoOnSafelyOnceTheSteeringIsGone) {
  test::RoadLevel level(BarAt(0.9f, 1.1f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  level.StartRun();
  level.Steps(2);
  UserControll* steering = level.Runner().GetComponentInChildren<UserControll>();
  ASSERT_NE(steering, nullptr);
  ASSERT_TRUE(level.BodyTracker().OnBodyCutted.HasSubscribers());
  level.Scene().Destroy(*steering);
  level.Steps(1);
  EXPECT_FALSE(level.BodyTracker().OnBodyCutted.HasSubscribers());
  EXPECT_FALSE(level.HeadTracker().OnHeadCutted.HasSubscribers());

  RunnerHits hits(level);
  level.Seconds(2.0);
  EXPECT_EQ(hits.record.cuts, 1);
}

}  // namespace
}  // namespace game
