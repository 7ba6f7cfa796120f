#include "platform/path/path_follower.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "tests/platform/path/path_test_util.h"

namespace platform {
namespace {

using testing_path::Circle;
using testing_path::ExpectNear;
using testing_path::Line;

// A runner on a road, driven by whole physics steps of the real scene.
struct Fixture {
  Scene scene;
  Path& road = scene.CreateObject("road").AddComponent<Path>();
  Object& runner = scene.CreateObject("runner");
  PathFollower& follower = runner.AddComponent<PathFollower>();
  int ends = 0;

  Fixture() {
    road.SetPoints(Line({0, 0, 0}, {0, 0, 10}, 6));
    follower.SetPath(&road);
    follower.onEndReached.Subscribe([this](PathFollower&) { ++ends; });
  }
  // One frame of exactly one physics step.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) scene.Frame(Clock::FIXED_STEP);
  }
};

TEST(PathFollower, FollowsAtItsSpeedAndReportsTheEndOnce) {
  Fixture f;
  f.follower.SetFollowSpeed(5.0f);  // 10 units at 5 per second: 2 seconds, 100 steps
  f.Step(50);
  EXPECT_NEAR(f.follower.Percent(), 0.5, 1e-6);
  ExpectNear(f.runner.GetTransform().Position(), {0, 0, 5});
  f.Step(49);
  EXPECT_LT(f.follower.Percent(), 1.0);
  EXPECT_EQ(f.ends, 0);
  f.Step();
  EXPECT_EQ(f.follower.Percent(), 1.0);  // exactly: callers test for it
  EXPECT_TRUE(f.follower.AtEnd());
  EXPECT_EQ(f.ends, 1);
  f.Step(20);
  EXPECT_EQ(f.follower.Percent(), 1.0);
  EXPECT_EQ(f.ends, 1);
  ExpectNear(f.runner.GetTransform().Position(), {0, 0, 10});
}

TEST(PathFollower, KeepsAnEvenSpeedOnAWindingRoad) {
  // Unevenly spaced points and sharp bends make the curve's own parameter run at very uneven
  // speeds; the follower must not.
  Fixture f;
  std::vector<ControlPoint> points;
  for (int i = 0; i < 40; ++i) {
    const float z = 5.0f * static_cast<float>(i);
    points.push_back(testing_path::At(
        {8.0f * std::sin(0.3f * z) * (i % 3 ? 1.0f : 0.3f), 0.0f, z + (i % 2) * 2.0f}));
  }
  f.road.SetPoints(points);
  f.follower.SetFollowSpeed(10.0f);  // 0.2 units a step
  Vec3 previous = f.runner.GetTransform().Position();
  float travelled = 0.0f;
  int steps = 0;
  while (f.ends == 0 && steps < 10000) {
    f.Step();
    ++steps;
    const Vec3 now = f.runner.GetTransform().Position();
    const float step = glm::distance(now, previous);
    if (f.ends == 0) {
      EXPECT_NEAR(step, 0.2f, 0.2f * 0.01f) << "at step " << steps;
    }
    travelled += step;
    previous = now;
  }
  EXPECT_NEAR(travelled, f.road.Length(), 0.01f * f.road.Length());
  EXPECT_EQ(steps, static_cast<int>(std::ceil(f.road.Length() / 0.2f - 1e-4f)));
}

TEST(PathFollower, StandsStillAtSpeedZeroAndFollowsSpeedChanges) {
  Fixture f;
  f.Step(10);
  EXPECT_EQ(f.follower.Percent(), 0.0);
  ExpectNear(f.runner.GetTransform().Position(), {0, 0, 0});
  f.follower.SetFollowSpeed(10.0f);
  f.Step(10);  // 0.2 s at 10: 2 units
  EXPECT_NEAR(f.follower.Percent(), 0.2, 1e-6);
  f.follower.SetFollowSpeed(2.5f);
  f.Step(20);  // 0.4 s at 2.5: 1 unit
  EXPECT_NEAR(f.follower.Percent(), 0.3, 1e-6);
}

TEST(PathFollower, OnACircleTakesItsCircumferenceOverSpeed) {
  Fixture f;
  f.road.SetClosed(true);
  f.road.SetPoints(Circle(5.0f, 16));
  f.follower.SetEndBehaviour(PathEndBehaviour::Loop);
  const float length = f.road.Length();
  EXPECT_NEAR(length, 2.0f * PI * 5.0f, 0.02f);
  f.follower.SetFollowSpeed(length);  // once round per second, 50 steps
  f.Step(25);
  EXPECT_NEAR(f.follower.Percent(), 0.5, 1e-5);
  ExpectNear(f.runner.GetTransform().Position(), {-5, 0, 0}, 2e-3f);
  f.Step(25);
  EXPECT_EQ(f.ends, 1);
  EXPECT_NEAR(f.follower.Percent(), 0.0, 1e-5);
  f.Step(60);
  EXPECT_EQ(f.ends, 2);
  EXPECT_NEAR(f.follower.Percent(), 0.2, 1e-4);
  // Backwards through the start it carries on from the end.
  f.follower.SetDirection(FollowDirection::Backward);
  f.Step(10);
  EXPECT_EQ(f.ends, 3);
  EXPECT_NEAR(f.follower.Percent(), 1.0, 1e-4);
  f.Step(5);
  EXPECT_NEAR(f.follower.Percent(), 0.9, 1e-4);
  EXPECT_EQ(f.ends, 3);
}

TEST(PathFollower, FacesAlongTheTangentWithTheNormalAsUp) {
  Fixture f;
  std::vector<ControlPoint> points = Line({0, 0, 0}, {10, 0, 0}, 3);
  for (auto& p : points) p.normal = {0, 1, 1};  // banked: up leans towards +z
  f.road.SetPoints(points);
  f.follower.SetPercent(0.5);
  const Transform& t = f.runner.GetTransform();
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Up(), glm::normalize(Vec3(0, 1, 1)));
  // The rotation offset applies on top: turned round, it faces back along the path.
  f.follower.SetRotationOffset({0, 180, 0});
  f.follower.SetDirection(FollowDirection::Backward);
  f.follower.SetFollowSpeed(1.0f);
  f.Step();
  ExpectNear(t.Forward(), {-1, 0, 0});
  EXPECT_LT(f.follower.Percent(), 0.5);
  // Without rotation it only moves.
  f.runner.GetTransform().SetRotation(QuatIdentity());
  f.follower.SetAppliesRotation(false);
  f.Step();
  ExpectNear(t.Forward(), {0, 0, 1});
}

TEST(PathFollower, BackwardStopsAtTheStart) {
  Fixture f;
  f.follower.SetPercent(0.1);
  f.follower.SetDirection(FollowDirection::Backward);
  f.follower.SetFollowSpeed(5.0f);
  f.Step(9);
  EXPECT_GT(f.follower.Percent(), 0.0);
  f.Step();
  EXPECT_EQ(f.follower.Percent(), 0.0);
  EXPECT_EQ(f.ends, 1);
  // Turning round leaves the end, and arriving again reports again.
  f.follower.SetDirection(FollowDirection::Forward);
  f.follower.SetFollowSpeed(100.0f);
  f.Step(6);
  EXPECT_EQ(f.follower.Percent(), 1.0);
  EXPECT_EQ(f.ends, 2);
}

TEST(PathFollower, SwitchesToAnotherPath) {
  Fixture f;
  f.follower.SetFollowSpeed(50.0f);
  f.Step(10);
  ASSERT_EQ(f.follower.Percent(), 1.0);
  // What the runner does at the end of the road: on to the finish path, from its start.
  Path& finish = f.scene.CreateObject("finish").AddComponent<Path>();
  finish.SetPoints(Line({0, 0, 10}, {0, 5, 30}, 2));
  f.follower.SetPath(&finish);
  f.follower.SetPercent(0.0);
  f.follower.SetFollowSpeed(2.0f);
  EXPECT_EQ(f.follower.GetPath(), &finish);
  ExpectNear(f.runner.GetTransform().Position(), {0, 0, 10});
  f.Step(5);  // 0.2 units along
  EXPECT_NEAR(f.follower.FollowSpeed(), 2.0f, 0.0f);
  EXPECT_NEAR(f.follower.Percent(), 0.2 / finish.Length(), 1e-6);
  EXPECT_FALSE(f.follower.AtEnd());
  EXPECT_EQ(f.ends, 1);
}

TEST(PathFollower, ZeroLengthAndTwoPointPaths) {
  Fixture f;
  f.road.SetPoints(Line({3, 0, 3}, {3, 0, 3}, 4));
  f.follower.SetFollowSpeed(1.0f);
  f.Step();
  EXPECT_EQ(f.follower.Percent(), 1.0);  // nothing to travel: already there
  EXPECT_EQ(f.ends, 1);
  ExpectNear(f.runner.GetTransform().Position(), {3, 0, 3});

  f.road.SetPoints(Line({0, 0, 0}, {0, 0, 1}, 2));
  f.follower.SetPercent(0.0);
  f.Step(49);
  EXPECT_NEAR(f.follower.Percent(), 0.98, 1e-6);
  f.Step();
  EXPECT_EQ(f.follower.Percent(), 1.0);
  EXPECT_EQ(f.ends, 2);
}

TEST(PathFollower, WithoutAPathWarnsOnceAndStays) {
  Scene scene;
  Object& runner = scene.CreateObject("runner");
  PathFollower& follower = runner.AddComponent<PathFollower>();
  follower.SetFollowSpeed(3.0f);
  LogCapture log;
  for (int i = 0; i < 5; ++i) scene.Frame(Clock::FIXED_STEP);
  ASSERT_EQ(log.Count("path.follower.no_path"), 1u);
  EXPECT_NE(log.Find("path.follower.no_path")->text.find("'runner'"), std::string::npos);
  EXPECT_EQ(follower.Percent(), 0.0);
  follower.SetFollowSpeed(NAN);
  EXPECT_TRUE(log.Has("path.follower.bad_speed"));
  EXPECT_EQ(follower.FollowSpeed(), 3.0f);
  // A path destroyed under it reads as none.
  Object& road = scene.CreateObject("road");
  Path& path = road.AddComponent<Path>();
  path.SetPoints(Line({0, 0, 0}, {0, 0, 10}, 3));
  follower.SetPath(&path);
  scene.Frame(Clock::FIXED_STEP);
  EXPECT_GT(follower.Percent(), 0.0);
  scene.Destroy(road);
  scene.Frame(Clock::FIXED_STEP);
  EXPECT_EQ(follower.GetPath(), nullptr);
  scene.Frame(Clock::FIXED_STEP);
}

}  // namespace
}  // namespace platform
