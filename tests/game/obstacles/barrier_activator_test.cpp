#include "game/obstacles/barrier_activator.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/obstacles/obstacle_fixture.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using platform::Vec3;

// A trigger gate across the road; the runner (its rigid body's object tagged "Player", its
// collider on a child), a stranger's body with no tag, and an impostor whose collider's own
// object is tagged "Player" but whose rigid body's object is not.
constexpr std::string_view LEVEL = R"({"format": "slimeline-template", "version": 1,
  "name": "Level",
  "children": [
    {"name": "Gate", "transform": {"position": [0, 0, 10]}, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 1], "center": [0, 2, 0]},
      {"type": "BarrierActivator"}]},
    {"name": "Runner", "tag": "Player", "transform": {"position": [0, 0, -10]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "Body", "components": [
       {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]}]},
    {"name": "Stranger", "transform": {"position": [20, 0, -10]}, "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]},
    {"name": "Impostor", "transform": {"position": [40, 0, -10]}, "components": [
      {"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "Part", "tag": "Player", "components": [
       {"type": "BoxCollider", "size": [0.6, 2, 0.6], "center": [0, 1, 0]}]}]}
  ]})";

const Vec3 IN_GATE{0.0f, 0.0f, 10.0f};

class BarrierActivatorTest : public testing::Test {
 protected:
  BarrierActivatorTest() : _level(LEVEL) {}

  void SetUp() override {
    ASSERT_TRUE(_level.Load()) << _level.game.errors;
    _level.Steps(1);
  }

  BarrierActivator& Gate() { return _level.Component<BarrierActivator>("Gate"); }
  // Moves `who` into the gate and back to where it stood.
  void PassThrough(std::string_view who) {
    const Vec3 origin = _level.Get(who).GetTransform().Position();
    _level.Place(who, IN_GATE);
    _level.Steps(2);
    _level.Place(who, origin);
    _level.Steps(2);
  }

  test::ObstacleLevel _level;
};

struct EntererCase {
  std::string name;  // of the object that passes through the gate
  bool fires;
};

class ActivatorEnterer : public BarrierActivatorTest,
                         public testing::WithParamInterface<EntererCase> {};

// Only the player's body fires the gate; anything else leaves it ready for the player.
TEST_P(ActivatorEnterer, FiresOnlyForAPlayerTaggedBody) {
  const EntererCase& c = GetParam();
  int triggered = 0;
  Gate().onTriggered.Subscribe([&triggered] { ++triggered; });
  PassThrough(c.name);
  EXPECT_EQ(triggered, c.fires ? 1 : 0);
  EXPECT_EQ(Gate().IsActive(), !c.fires);
  PassThrough("Runner");
  EXPECT_EQ(triggered, 1);
  EXPECT_FALSE(Gate().IsActive());
}

INSTANTIATE_TEST_SUITE_P(BarrierActivator, ActivatorEnterer,
                         testing::Values(EntererCase{"Runner", true},
                                         EntererCase{"Stranger", false},
                                         EntererCase{"Impostor", false}),
                         named_cases::CaseName{});

TEST_F(BarrierActivatorTest, FiresOnceOnly) {
  int triggered = 0;
  Gate().onTriggered.Subscribe([&triggered] { ++triggered; });
  for (int pass = 0; pass < 3; ++pass) PassThrough("Runner");
  EXPECT_EQ(triggered, 1);
}

TEST_F(BarrierActivatorTest, IsSpentEvenWithNoListener) {
  ASSERT_FALSE(Gate().onTriggered.HasSubscribers());
  PassThrough("Runner");
  EXPECT_FALSE(Gate().IsActive());
  int triggered = 0;
  Gate().onTriggered.Subscribe([&triggered] { ++triggered; });
  PassThrough("Runner");
  EXPECT_EQ(triggered, 0);
}

}  // namespace
}  // namespace game
