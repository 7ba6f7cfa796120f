#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/obstacles/hide_after_player.h"
#include "game/runner/part_holder.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// A bar over the whole road, `bottom` to `top` metres above it, 10 m ahead of the runner; with
// `hides`, it fades once passed, as the game's barriers do.
std::string BarAt(float bottom, float top, bool enabled = true, bool hides = false) {
  return fmt::format(
      R"({{"name": "Bar", "transform": {{"position": [0, 0, 10]}}, "components": [
        {{"type": "BoxCollider", "size": [6, {}, 0.4], "center": [0, {}, 0]}},
        {{"type": "Barrier", "enabled": {}}}{}]}})",
      top - bottom, (top + bottom) / 2.0f, enabled,
      hides ? R"(, {"type": "PathProjector"}, {"type": "HideAfterPlayer"})" : "");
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

// The body is cut where the bar meets it lowest: a bar from the body's middle up keeps the height.
INSTANTIATE_TEST_SUITE_P(
    Runner, BarrierHit,
    testing::Values(BarrierHitCase{"LowClampsAtTheShortest", 0.3f, 0.6f, 1.0f, false, 1},
                    BarrierHitCase{"LowerHalf", 0.7f, 0.8f, 1.4f, false, 1},
                    BarrierHitCase{"Middle", 1.0f, 1.2f, 2.0f, false, 1},
                    BarrierHitCase{"NearTheTop", 1.9f, 2.05f, 2.0f, false, 0},
                    BarrierHitCase{"OnTheHeadOnly", 2.4f, 2.6f, 2.0f, false, 0},
                    BarrierHitCase{"OverTheHead", 3.5f, 3.8f, 2.0f, true, 0},
                    BarrierHitCase{"SwitchedOff", 0.9f, 1.1f, 2.0f, true, 0, false}),
    named_cases::CaseName{});

struct HidePauseCase {
  const char* name;
  float bottom;
  float top;
  double pauseSeconds;
};

class HidePause : public testing::TestWithParam<HidePauseCase> {};

// A barrier that was hit stays a moment after the runner has passed, so that the hit and what it
// knocked off can be seen: its hiding waits, then catches up.
TEST_P(HidePause, ATouchedBarrierHidesOnlyAfterItsPause) {
  const HidePauseCase& c = GetParam();
  test::RoadLevel level(BarAt(c.bottom, c.top, true, true));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  double touchedAt = -1.0;
  auto touched = [&](platform::Transform* what, platform::Vec3) {
    if (what && touchedAt < 0.0) touchedAt = level.Scene().GetClock().Time();
  };
  level.BodyTracker().OnBodyCutted.Subscribe(touched);
  level.HeadTracker().OnHeadCutted.Subscribe(touched);
  platform::Object* bar = level.Find("Bar");
  ASSERT_NE(bar, nullptr);
  platform::Ref<HideAfterPlayer> hiding = bar->GetComponent<HideAfterPlayer>();
  ASSERT_TRUE(hiding);
  level.StartRun();
  for (int step = 0; step < 150 && touchedAt < 0.0; ++step) level.Steps(1);
  ASSERT_GE(touchedAt, 0.0) << "the runner never touched the bar";

  while (level.Scene().GetClock().Time() < touchedAt + c.pauseSeconds - 0.03) {
    ASSERT_TRUE(hiding);
    ASSERT_FALSE(hiding->Enabled()) << "at " << level.Scene().GetClock().Time() - touchedAt;
    ASSERT_FALSE(hiding->IsHidden()) << "at " << level.Scene().GetClock().Time() - touchedAt;
    level.Steps(1);
  }
  level.Seconds(0.08);
  ASSERT_TRUE(hiding);
  EXPECT_TRUE(hiding->Enabled());
  EXPECT_TRUE(hiding->IsHidden()) << "passed during the pause, it hides once it checks again";
}

INSTANTIATE_TEST_SUITE_P(Runner, HidePause,
                         testing::Values(HidePauseCase{"BodyCutForHalfASecond", 0.9f, 1.1f, 0.5},
                                         // The tuning's stickyDelay.
                                         HidePauseCase{"KnockedHeadForTheStickyDelay", 2.4f, 2.6f,
                                                       0.3}),
                         named_cases::CaseName{});

struct LowestContactCase {
  const char* name;
  // In the body's space, the body standing from (0, 0, 0) to (0, 2, 0) or, with `leaning`, to
  // (1.5, 2, 0).
  std::vector<platform::Vec3> points;
  bool leaning;
  float heightAfter;  // of a 2 m body; a cut in the lower half shortens it, not below 1
};

class LowestContact : public testing::TestWithParam<LowestContactCase> {};

// A hit is cut at its lowest contact point, the first of equally low ones. (Contacts of several
// points are handed to the tracker as the physics would hand them.)
TEST_P(LowestContact, CutsTheBodyWhereTheHitIsLowest) {
  const LowestContactCase& c = GetParam();
  test::RoadLevel level;
  ASSERT_TRUE(level.Load()) << level.game.errors;
  PartHolder& parts = *level.Runner().Parts();
  parts.Root()->SetLocalPosition(platform::Vec3(0.0f));
  parts.Middle()->SetLocalPosition(platform::Vec3(c.leaning ? 0.75f : 0.0f, 1.0f, 0.0f));
  parts.Head()->SetLocalPosition(platform::Vec3(c.leaning ? 1.5f : 0.0f, 2.0f, 0.0f));
  ASSERT_FLOAT_EQ(level.Runner().height, 2.0f);

  std::vector<platform::ContactPoint> points;
  for (const platform::Vec3& local : c.points) {
    points.push_back({level.Body().GetTransform().TransformPoint(local),
                      platform::Vec3(0.0f, 0.0f, -1.0f), -0.01f});
  }
  std::vector<platform::Collider*> bodyColliders;
  level.Body().Owner().GetComponentsInChildren(bodyColliders);
  ASSERT_FALSE(bodyColliders.empty());
  const platform::Contact contact{nullptr, bodyColliders.front(), nullptr,
                                  level.Runner().GetComponent<platform::Rigidbody>(), points};
  level.BodyTracker().SendDamage(contact);
  EXPECT_NEAR(level.Runner().height, c.heightAfter, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, LowestContact,
    testing::Values(
        // Lowest at 0.3: a sixth of the way up, clamped to the shortest body.
        LowestContactCase{
            "TheLowestOfThree", {{0, 1.6f, 0}, {0, 0.3f, 0}, {0, 1.2f, 0}}, false, 1.0f},
        // Lowest at 0.7: the point at 11 / 31, 2 x 2 x 11 / 31.
        LowestContactCase{
            "ALowerOneAfterAHigherOne", {{0, 1.2f, 0}, {0, 0.7f, 0}}, false, 44.0f / 31.0f},
        LowestContactCase{
            "AHigherOneAfterALowerOne", {{0, 0.7f, 0}, {0, 1.2f, 0}}, false, 44.0f / 31.0f},
        // Of two at the same height, beside the foot and beside the upper body of a leaning
        // body, the first decides.
        LowestContactCase{
            "OfTwoEquallyLowTheFirstNearTheFoot", {{-1.5f, 0.6f, 0}, {1.5f, 0.6f, 0}}, true, 1.0f},
        LowestContactCase{"OfTwoEquallyLowTheFirstNearTheUpperBody",
                          {{1.5f, 0.6f, 0}, {-1.5f, 0.6f, 0}},
                          true,
                          2.0f}),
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
  platform::Object* post = level.Find("Post");
  ASSERT_NE(post, nullptr);
  platform::Contact contact{post->GetComponent<platform::Collider>(),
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

// A pickup while headless grows the body first (height, border recovery, swell), then tells the
// steering that nothing sticks, then grows a head from nothing that stays kinematic while it
// pops in and is left to the physics only once it has grown.
TEST(HeadCollisionTracker, AKnockedOffHeadGrowsBackWithTheNextPickup) {
  test::RoadLevel level(BarAt(2.4f, 2.6f) + ",\n" + PickupAt(25.0f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  RunnerHits hits(level);
  struct AtTheEvent {
    int count = 0;
    float height = 0.0f;
    int borderRecoveries = 0;
    bool hadHead = true;
    double time = 0.0;
  } atEvent;
  level.HeadTracker().OnHeadCutted.Subscribe([&](platform::Transform* head, platform::Vec3 at) {
    if (head) return;
    ++atEvent.count;
    EXPECT_TRUE(at == platform::Vec3(0.0f));
    atEvent.height = level.Runner().height;
    // Taking the recovery away to count it changes nothing here: the border is at rest.
    atEvent.borderRecoveries = level.Scene().System<platform::Tweens>().KillTweensOf(level.Body());
    atEvent.hadHead = level.HeadTracker().HeadModel() != nullptr;
    atEvent.time = level.Scene().GetClock().Time();
  });
  level.StartRun();
  level.Seconds(1.8);
  ASSERT_EQ(hits.record.headsKnocked, 1);
  ASSERT_EQ(level.HeadTracker().HeadModel(), nullptr);
  ASSERT_FLOAT_EQ(level.Runner().height, 2.0f);
  ASSERT_FLOAT_EQ(level.Body().ShirtBorder(), StretchyBody::SHIRT_BORDER);

  for (int step = 0; step < 100 && atEvent.count == 0; ++step) level.Steps(1);
  ASSERT_EQ(atEvent.count, 1) << "the pickup at 25 m was not taken headless";
  EXPECT_FLOAT_EQ(atEvent.height, 2.5f) << "the body grows before the head";
  EXPECT_EQ(atEvent.borderRecoveries, 1) << "the border recovers before the head";
  EXPECT_FALSE(atEvent.hadHead) << "the event comes before the new head";

  platform::Transform* head = level.HeadTracker().HeadModel();
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(head->IsChildOf(level.HeadTracker().GetTransform()));
  EXPECT_LT(head->LocalScale().x, 0.15f) << "it grows from nothing";
  platform::Object* hat = head->Owner().FindChild("Character/Hat");
  ASSERT_NE(hat, nullptr);
  platform::Rigidbody* hatBody = hat->GetComponent<platform::Rigidbody>();
  ASSERT_NE(hatBody, nullptr);
  float swell = 1.0f;
  while (level.Scene().GetClock().Time() < atEvent.time + 0.46) {
    ASSERT_TRUE(hatBody->IsKinematic()) << "at " << level.Scene().GetClock().Time() - atEvent.time;
    ASSERT_LT(head->LocalScale().x, 1.0f);
    swell = std::max(swell, level.Body().Points()[10]->HealthUpSizeMultiplier());
    level.Steps(1);
  }
  EXPECT_GT(swell, 1.15f) << "the body swells";
  level.Seconds(0.1);
  EXPECT_NEAR(head->LocalScale().x, 1.0f, 1e-4f);
  EXPECT_FALSE(hatBody->IsKinematic()) << "grown, the head is left to the physics";
  EXPECT_EQ(atEvent.count, 1);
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
