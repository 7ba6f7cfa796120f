#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/path/path.h"
#include "platform/path/path_projector.h"
#include "tests/platform/path/path_test_util.h"

namespace platform {
namespace {

using testing_path::At;
using testing_path::Circle;
using testing_path::ExpectNear;
using testing_path::Line;

TEST(Path, PointsAreSetAndReadInWorldSpaceAndMoveWithTheObject) {
  Scene scene;
  Object& holder = scene.CreateObject("road");
  holder.GetTransform().SetLocalPose({10, 0, 0}, Euler(0, 90, 0));
  Path& path = holder.AddComponent<Path>();
  std::vector<ControlPoint> points = Line({10, 0, 0}, {20, 0, 0}, 3);
  points[1].normal = {0, 0, 1};
  points[1].tangent = {2, 0, 0};
  path.SetPoints(points);

  ExpectNear(path.Point(2).position, {20, 0, 0});
  ExpectNear(path.Point(1).normal, {0, 0, 1});
  ExpectNear(path.Point(1).tangent, {2, 0, 0});
  // Kept in the object's space: a quarter turn about y takes local +z to world +x.
  ExpectNear(path.LocalPoints()[2].position, {0, 0, 10});
  EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);

  // Moving the object moves the path; the curve notices without being told.
  const std::uint64_t version = path.Version();
  holder.GetTransform().SetLocalPosition({10, 5, 0});
  ExpectNear(path.PositionAt(1.0), {20, 5, 0});
  EXPECT_GT(path.Version(), version);
  std::vector<ControlPoint> read;
  path.GetPoints(read);
  ASSERT_EQ(read.size(), 3u);
  ExpectNear(read[0].position, {10, 5, 0});

  // A scaled object measures in world units.
  holder.GetTransform().SetLocalScale(Vec3(2.0f));
  EXPECT_NEAR(path.Length(), 20.0f, 1e-3f);
}

TEST(Path, TheSameWorldPointsGiveTheSameCurveWhicheverWayTheyCame) {
  // Set in world space (kept as given while the object stays), then again after the object has
  // moved away and back (rebuilt from local space): one curve.
  Scene scene;
  Object& holder = scene.CreateObject("body");
  holder.GetTransform().SetLocalPose({1, 2, 3}, Euler(10, 20, 30));
  Path& path = holder.AddComponent<Path>();
  std::vector<ControlPoint> points = Line({1, 2, 3}, {4, 6, 3}, 4);
  // Square to the line, and not unit: only the direction counts.
  points[1].normal = {0, 0, 5};
  points[2].normal = {-0.8f, 0.6f, 0};
  path.SetPoints(points);
  const PathSample direct = path.Sample(0.4);
  holder.GetTransform().SetLocalPosition({9, 9, 9});
  path.Length();
  holder.GetTransform().SetLocalPosition({1, 2, 3});
  const PathSample rebuilt = path.Sample(0.4);
  ExpectNear(direct.position, rebuilt.position);
  ExpectNear(direct.normal, rebuilt.normal);
  ExpectNear(direct.tangent, rebuilt.tangent);
}

TEST(Path, RebuildsOnlyWhenSomethingChanged) {
  Scene scene;
  Path& path = scene.CreateObject("p").AddComponent<Path>();
  path.SetPoints(Line({0, 0, 0}, {0, 0, 4}, 5));
  const std::uint64_t first = path.Version();
  path.Length();
  path.Sample(0.5);
  EXPECT_EQ(path.Version(), first);
  path.SetPoint(4, At({0, 0, 8}));
  EXPECT_GT(path.Version(), first);
  EXPECT_NEAR(path.Length(), 8.0f, 1e-3f);
}

TEST(Path, SettingTheSameNumberOfPointsKeepsEveryBuffer) {
  Scene scene;
  Path& path = scene.CreateObject("body").AddComponent<Path>();
  std::vector<ControlPoint> points = Line({0, 0, 0}, {0, 4, 0}, 11);
  path.SetPoints(points);
  const PathCurve& curve = path.Curve();
  const auto* local = path.LocalPoints().data();
  const auto* segments = curve.segments.data();
  const auto* table = curve.distances.data();
  for (int frame = 0; frame < 5; ++frame) {
    for (auto& p : points) p.position.x += 0.1f;
    path.SetPoints(points);
    path.Curve();
  }
  EXPECT_EQ(path.LocalPoints().data(), local);
  EXPECT_EQ(path.Curve().segments.data(), segments);
  EXPECT_EQ(path.Curve().distances.data(), table);
}

TEST(Path, RejectsPointsThatAreNotNumbers) {
  Scene scene;
  Path& path = scene.CreateObject("road").AddComponent<Path>();
  path.SetPoints(Line({0, 0, 0}, {0, 0, 4}, 3));
  std::vector<ControlPoint> bad = Line({0, 0, 0}, {0, 0, 9}, 3);
  bad[1].position.y = NAN;
  LogCapture log;
  path.SetPoints(bad);
  ASSERT_TRUE(log.Has("path.bad_point"));
  EXPECT_NE(log.Find("path.bad_point")->text.find("'road'"), std::string::npos);
  EXPECT_NE(log.Find("path.bad_point")->text.find("point 1"), std::string::npos);
  EXPECT_NEAR(path.Length(), 4.0f, 1e-4f);  // the old points stay
  path.SetPoint(7, At({0, 0, 0}));
  EXPECT_TRUE(log.Has("path.bad_index"));
}

TEST(Path, TravelMovesByWorldDistanceAndClamps) {
  Scene scene;
  Path& path = scene.CreateObject("p").AddComponent<Path>();
  path.SetPoints(Line({0, 0, 0}, {0, 0, 20}, 4));
  EXPECT_NEAR(path.Travel(0.25, 5.0f), 0.5, 1e-6);
  EXPECT_NEAR(path.Travel(0.25, -10.0f), 0.0, 1e-12);
  EXPECT_NEAR(path.Travel(0.9, 10.0f), 1.0, 1e-12);
  EXPECT_NEAR(path.FractionToDistance(0.75), 15.0f, 1e-4f);
  EXPECT_NEAR(path.DistanceToFraction(5.0f), 0.25, 1e-6);
  EXPECT_NEAR(path.LengthBetween(0.5, 1.0), 10.0f, 1e-4f);
}

TEST(PathProjector, ReportsTheNearestFractionAndFollowsItsObject) {
  Scene scene;
  Path& road = scene.CreateObject("road").AddComponent<Path>();
  road.SetClosed(true);
  road.SetPoints(Circle(5.0f, 16));
  Object& obstacle = scene.CreateObject("barrier");
  PathProjector& projector = obstacle.AddComponent<PathProjector>();
  EXPECT_EQ(projector.Percent(), 0.0);  // no path yet
  projector.SetPath(&road);

  obstacle.GetTransform().SetPosition({0, 0, 7});  // a quarter of the way round
  EXPECT_NEAR(projector.Percent(), 0.25, 1e-3);
  obstacle.GetTransform().SetPosition({-3, 2, 0});  // half way
  EXPECT_NEAR(projector.Percent(), 0.5, 1e-3);
  ExpectNear(projector.Result().position, {-5, 0, 0}, 5e-3f);
  // The path changes under it.
  road.GetTransform().SetLocalRotation(Euler(0, 90, 0));
  // The circle turned a quarter about y: the point at angle 180 degrees is now at angle 90.
  EXPECT_NEAR(projector.Percent(), 0.75, 1e-3);
}

}  // namespace
}  // namespace platform
