#include "game/obstacles/barrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_data_main.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "tests/game/obstacles/obstacle_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec3;

// A runner (a kinematic body tagged "Player" whose body and head colliders reach its tracker), a
// static barrier with a collider on each side of the road, a moving barrier (kinematic), a static
// wall that has a tracker but no rigid body, and a kinematic prop with no tracker. The runner
// meets a barrier collider with its body and its head in the same step.
constexpr std::string_view LEVEL = R"({"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {"name": "Runner", "tag": "Player", "transform": {"position": [0, 0, -10]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "RecordingTracker"}],
     "children": [
       {"name": "Body", "components": [
         {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]},
       {"name": "Head", "components": [
         {"type": "SphereCollider", "radius": 0.3, "center": [0, 2.3, 0]}]}]},
    {"name": "Barrier", "transform": {"position": [0, 0, 10]}, "components": [
      {"type": "BoxCollider", "size": [1, 3, 1], "center": [-1.5, 1.5, 0]},
      {"type": "BoxCollider", "size": [1, 3, 1], "center": [1.5, 1.5, 0]},
      {"type": "Barrier"}]},
    {"name": "Mover", "transform": {"position": [20, 0, 0]}, "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "size": [1, 3, 1], "center": [0, 1.5, 0]},
      {"type": "Barrier"}]},
    {"name": "Wall", "transform": {"position": [40, 0, 0]}, "components": [
      {"type": "BoxCollider", "size": [1, 3, 1], "center": [0, 1.5, 0]},
      {"type": "RecordingTracker"}]},
    {"name": "Prop", "transform": {"position": [60, 0, 0]}, "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]}
  ]})";

const Vec3 AWAY{0.0f, 0.0f, -10.0f};
const Vec3 AT_LEFT{-1.5f, 0.0f, 10.0f};
const Vec3 AT_RIGHT{1.5f, 0.0f, 10.0f};

class BarrierTest : public testing::Test {
 protected:
  BarrierTest() : _level(LEVEL) {}

  void SetUp() override {
    ASSERT_TRUE(_level.Load()) << _level.game.errors;
    _level.Steps(1);
  }

  test::RecordingTracker& Tracker() { return _level.Component<test::RecordingTracker>("Runner"); }
  Barrier& TheBarrier() { return _level.Component<Barrier>("Barrier"); }
  platform::Collider& BarrierCollider(std::size_t index) {
    std::vector<platform::Collider*> colliders;
    _level.Get("Barrier").GetComponents(colliders);
    return *colliders.at(index);
  }
  // Puts the runner at `where` and lets the physics see it.
  void Touch(const Vec3& where, int steps = 1) {
    _level.Place("Runner", where);
    _level.Steps(steps);
  }

  test::ObstacleLevel _level;
};

TEST_F(BarrierTest, AHitIsHandedOnOnceWithTheBarriersOwnColliderOnThisSide) {
  std::vector<std::string> order;
  Tracker().onDamage = [&order](const platform::Contact&) { order.push_back("damage"); };
  TheBarrier().onCollision.Subscribe([&] {
    // The pause has begun before the barrier tells of its hit.
    order.push_back(TheBarrier().IsPaused(BarrierCollider(0)) ? "collision, paused" : "collision");
  });

  // Body and head begin to touch the same collider in the same step: one cut.
  Touch(AT_LEFT, 5);
  ASSERT_EQ(Tracker().hits.size(), 1u);
  const test::RecordingTracker::Hit& hit = Tracker().hits[0];
  EXPECT_EQ(hit.thisCollider.Get(), &BarrierCollider(0));
  platform::Collider* other = hit.otherCollider.Get();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(&other->Owner() == &_level.Get("Runner/Body") ||
              &other->Owner() == &_level.Get("Runner/Head"));
  EXPECT_GE(hit.points, 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"damage", "collision, paused"}));
  EXPECT_FALSE(TheBarrier().IsPaused(BarrierCollider(1)));
}

struct PauseCase {
  std::string name;
  std::size_t secondCollider;  // 0: the one that hit first
  double secondsLater;         // until the runner touches again
  float damageDelay;           // the tuning's barrierDamageDelay at the first hit
  std::size_t hits;
};

class BarrierPause : public BarrierTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(BarrierPause, IgnoresOnlyTheColliderThatHitForTheDelay) {
  const PauseCase& c = GetParam();
  Found(GameDataMain::Default(), "GameDataMain").barrierDamageDelay = c.damageDelay;
  Touch(AT_LEFT);
  ASSERT_EQ(Tracker().hits.size(), 1u);
  // Read at the hit: a later change does not shorten the running pause.
  Found(GameDataMain::Default(), "GameDataMain").barrierDamageDelay = 0.0f;
  Touch(AWAY);
  _level.Seconds(c.secondsLater - test::ObstacleLevel::STEP);
  Touch(c.secondCollider == 0 ? AT_LEFT : AT_RIGHT);
  ASSERT_EQ(Tracker().hits.size(), c.hits);
  if (c.hits == 2) {
    EXPECT_EQ(Tracker().hits[1].thisCollider.Get(), &BarrierCollider(c.secondCollider));
  }
}

INSTANTIATE_TEST_SUITE_P(Barrier, BarrierPause,
                         testing::Values(PauseCase{"SameColliderWithinTheDelay", 0, 0.3, 0.5f, 1},
                                         PauseCase{"SameColliderAfterTheDelay", 0, 0.7, 0.5f, 2},
                                         PauseCase{"SameColliderWithALongerTunedDelay", 0, 0.7,
                                                   2.0f, 1},
                                         PauseCase{"OtherColliderWithinTheDelay", 1, 0.1, 0.5f, 2}),
                         named_cases::CaseName{});

struct IgnoredCase {
  std::string name;
  std::string barrier;  // the barrier that is touched
  std::string mover;    // what is moved onto its collider
  Vec3 barrierAt;       // where the barrier's collider stands
};

class BarrierIgnores : public BarrierTest, public testing::WithParamInterface<IgnoredCase> {};

// Neither cuts nor pauses: the runner touching the same collider right after is cut.
TEST_P(BarrierIgnores, ContactsWithoutARigidBodyOrATracker) {
  const IgnoredCase& c = GetParam();
  int collisions = 0;
  _level.Component<Barrier>(c.barrier).onCollision.Subscribe([&collisions] { ++collisions; });
  const Vec3 origin = _level.Get(c.mover).GetTransform().Position();
  _level.Place(c.mover, c.barrierAt);
  _level.Steps(3);
  EXPECT_TRUE(Tracker().hits.empty());
  EXPECT_TRUE(_level.Component<test::RecordingTracker>("Wall").hits.empty());
  EXPECT_EQ(collisions, 0);
  _level.Place(c.mover, origin);
  _level.Steps(1);

  if (c.barrier == "Mover") {
    _level.Place("Mover", Vec3(0.0f, 0.0f, -10.0f));  // onto the standing runner
    _level.Steps(1);
  } else {
    Touch(AT_LEFT);
  }
  EXPECT_EQ(Tracker().hits.size(), 1u);
  EXPECT_EQ(collisions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Barrier, BarrierIgnores,
    testing::Values(IgnoredCase{"OtherSideHasNoRigidBody", "Mover", "Mover", Vec3(40, 0, 0)},
                    IgnoredCase{"OtherSideHasNoTracker", "Barrier", "Prop", AT_LEFT}),
    named_cases::CaseName{});

enum class Upset {
  DestroyBarrier,
  DeactivateBarrier,
  DisableBarrier,
  DisableCollider,
  DestroyCollider
};

struct UpsetCase {
  std::string name;
  Upset upset;
  bool insideTheHit;  // done by the tracker while it takes the damage, else a step later
  std::size_t hitsAfterComingBack;
};

class BarrierUpset : public BarrierTest, public testing::WithParamInterface<UpsetCase> {
 protected:
  void Do(Upset upset) {
    platform::Object& barrier = _level.Get("Barrier");
    switch (upset) {
      case Upset::DestroyBarrier:
        _level.Scene().Destroy(barrier);
        break;
      case Upset::DeactivateBarrier:
        barrier.SetActive(false);
        break;
      case Upset::DisableBarrier:
        TheBarrier().SetEnabled(false);
        break;
      case Upset::DisableCollider:
        BarrierCollider(0).SetEnabled(false);
        break;
      case Upset::DestroyCollider:
        _level.Scene().Destroy(BarrierCollider(0));
        break;
    }
  }
  void ComeBack() {
    platform::Object* barrier = _level.Find("Barrier");
    if (!barrier) return;
    barrier->SetActive(true);
    Found(barrier->GetComponent<Barrier>(), "Barrier on Barrier").SetEnabled(true);
    std::vector<platform::Collider*> colliders;
    barrier->GetComponents(colliders);
    for (platform::Collider* collider : colliders) collider->SetEnabled(true);
  }
};

// Whatever happens to the barrier or its collider during or after a hit: one cut, no crash, no
// complaint, and a barrier that comes back cuts again once its delay is over.
TEST_P(BarrierUpset, CutsOnceAndRecovers) {
  const UpsetCase& c = GetParam();
  platform::LogCapture log;
  if (c.insideTheHit) Tracker().onDamage = [&](const platform::Contact&) { Do(c.upset); };
  Touch(AT_LEFT);
  if (!c.insideTheHit) Do(c.upset);
  _level.Steps(2);
  EXPECT_EQ(Tracker().hits.size(), 1u);
  Tracker().onDamage = nullptr;

  Touch(AWAY);
  ComeBack();
  _level.Seconds(0.7);
  Touch(AT_LEFT, 2);
  EXPECT_EQ(Tracker().hits.size(), c.hitsAfterComingBack);
  EXPECT_FALSE(log.Has("routine.inactive"));
}

INSTANTIATE_TEST_SUITE_P(
    Barrier, BarrierUpset,
    testing::Values(UpsetCase{"DestroyedInItsHit", Upset::DestroyBarrier, true, 1},
                    UpsetCase{"DeactivatedInItsHit", Upset::DeactivateBarrier, true, 2},
                    UpsetCase{"DisabledInItsHit", Upset::DisableBarrier, true, 2},
                    UpsetCase{"ColliderDisabledInItsHit", Upset::DisableCollider, true, 2},
                    UpsetCase{"ColliderDestroyedInItsHit", Upset::DestroyCollider, true, 1},
                    UpsetCase{"DestroyedDuringItsPause", Upset::DestroyBarrier, false, 1},
                    UpsetCase{"DeactivatedDuringItsPause", Upset::DeactivateBarrier, false, 2},
                    UpsetCase{"ColliderDestroyedDuringItsPause", Upset::DestroyCollider, false, 1}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
