// How a barrier's cut reads: it happens in the step where the arm meets the slime that is drawn,
// the cut-off piece flies aside and away from the camera, and where the piece still lies along
// the body no two surfaces are drawn on top of each other.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/body/cutted_body_part.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "platform/core/object.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

constexpr float BAR_Z = 18.0f;

constexpr float ROAD_LEFT = -3.0f;

// A bar from the road's left edge to `right` (across the whole road by default), `bottom` to `top`
// metres above it, 0.4 m deep; a switched-off one lets the body through.
std::string BarAt(float bottom, float top, bool cuts = true, float right = 3.0f) {
  return fmt::format(
      R"({{"name": "Bar", "transform": {{"position": [0, 0, {}]}}, "components": [
        {{"type": "BoxCollider", "size": [{}, {}, 0.4], "center": [{}, {}, 0]}},
        {{"type": "Barrier", "enabled": {}}}]}})",
      BAR_Z, right - ROAD_LEFT, top - bottom, (right + ROAD_LEFT) / 2.0f, (top + bottom) / 2.0f,
      cuts);
}

struct Box {
  platform::Vec3 min;
  platform::Vec3 max;
};

float DistanceToBox(const platform::Vec3& p, const Box& box) {
  const platform::Vec3 outside = glm::max(glm::max(box.min - p, p - box.max), platform::Vec3(0.0f));
  return glm::length(outside);
}

// Whether the body as it is drawn (its path swept by the mesh's radius times the path's size)
// reaches into `box`.
bool DrawnBodyTouches(StretchyBody& body, const Box& box) {
  const platform::Path& path = Found(body.BodySpline(), "the body's path");
  const float radius = Found(body.BodyMesh(), "the body's mesh").Desc().radius;
  constexpr int SAMPLES = 400;
  for (int i = 0; i <= SAMPLES; ++i) {
    const platform::PathSample sample = path.Sample(static_cast<double>(i) / SAMPLES);
    if (DistanceToBox(sample.position, box) < radius * sample.size) return true;
  }
  return false;
}

struct CutTimingCase {
  const char* name;
  float speed;    // m/s along the road
  float height;   // of the body when it meets the bar
  float stretch;  // screen heights dragged up at the start: the body's length grows with it
  float bottom;   // of the bar, above the road
  float top;
  float right = 3.0f;  // end of the bar, from the road's left edge
  // Once the runner is this close to the bar, a drag sways the body to the left (0: none).
  float swayBefore = 0.0f;
};

class CutTiming : public testing::TestWithParam<CutTimingCase> {};

// One run towards the bar: the first step after which the drawn body reaches into it (or -1), and
// the step that cut the body (or -1). A cut changes the body's shape at once, so where the body
// meets a bar is measured on a bar that does not cut.
struct Approach {
  int touchStep = -1;
  int cutStep = -1;
};

Approach RunTowardsTheBar(const CutTimingCase& c, bool barCuts) {
  Approach result;
  test::RoadLevel level(BarAt(c.bottom, c.top, barCuts, c.right));
  if (!level.Load()) {
    ADD_FAILURE() << level.game.errors;
    return result;
  }
  Found(GameDataMain::Default(), "GameDataMain").playerSpeed = c.speed;
  level.Runner().height = c.height;
  int step = 0;
  level.BodyTracker().OnBodyCutted.Subscribe([&](platform::Transform*, platform::Vec3) {
    if (result.cutStep < 0) result.cutStep = step;
  });
  const Box bar{{ROAD_LEFT, c.bottom, BAR_Z - 0.2f}, {c.right, c.top, BAR_Z + 0.2f}};
  level.StartRun();
  if (c.stretch > 0.0f) {
    Found(level.Runner().GetComponentInChildren<UserControll>(), "the runner's UserControll")
        .HandleSlideDrag({0.0f, c.stretch});
  }
  bool swayed = c.swayBefore <= 0.0f;
  for (step = 1; step <= 600; ++step) {
    if (!swayed && level.Runner().GetTransform().Position().z > BAR_Z - c.swayBefore) {
      Found(level.Runner().GetComponentInChildren<UserControll>(), "the runner's UserControll")
          .HandleSlideDrag({-0.3f, 0.0f});
      swayed = true;
    }
    level.Steps(1);
    if (result.touchStep < 0 && DrawnBodyTouches(level.Body(), bar)) result.touchStep = step;
    if (result.touchStep > 0 && (!barCuts || result.cutStep > 0)) break;
  }
  return result;
}

// The step in which the drawn body first reaches into the bar is the step that cuts it: no frame
// shows the arm inside the slime before the cut, and none cuts slime that the arm has not reached.
TEST_P(CutTiming, TheCutComesInTheStepTheBarMeetsTheDrawnBody) {
  const CutTimingCase& c = GetParam();
  const int touchStep = RunTowardsTheBar(c, false).touchStep;
  ASSERT_GT(touchStep, 0) << "the body never reached the bar";
  const int cutStep = RunTowardsTheBar(c, true).cutStep;
  EXPECT_EQ(cutStep, touchStep) << "steps of 0.02 s; the bar cut "
                                << (cutStep < 0 ? "never" : fmt::format("in step {}", cutStep))
                                << ", the drawn body met it in step " << touchStep;
}

INSTANTIATE_TEST_SUITE_P(
    Runner, CutTiming,
    testing::Values(CutTimingCase{"SlowThroughTheMiddle", 3.0f, 2.0f, 0.0f, 0.9f, 1.1f},
                    CutTimingCase{"RunningThroughTheMiddle", 10.0f, 2.0f, 0.0f, 0.9f, 1.1f},
                    CutTimingCase{"FastThroughTheMiddle", 16.0f, 2.0f, 0.0f, 0.9f, 1.1f},
                    CutTimingCase{"LowNearTheRoot", 10.0f, 2.0f, 0.0f, 0.15f, 0.35f},
                    CutTimingCase{"SlowThroughATallerBody", 3.0f, 4.0f, 0.15f, 2.1f, 2.35f},
                    CutTimingCase{"SwayingIntoAnArm", 3.0f, 2.0f, 0.0f, 0.9f, 1.3f, -0.7f, 0.9f}),
    named_cases::CaseName{});

struct TossCase {
  const char* name;
  const char* barrier;  // one of the game's barrier templates
  float side;           // +1: the piece should fly to the runner's right
};

class PieceTossAside : public testing::TestWithParam<TossCase> {};

// The piece keeps up with the runner and flies off to the side away from the arm, up and ahead:
// it leaves the picture sideways, never towards the camera.
TEST_P(PieceTossAside, ThePieceFliesAwayFromTheArmAndTheCamera) {
  const TossCase& c = GetParam();
  test::RoadLevel level(fmt::format(
      R"({{"template": "templates/{}", "name": "Arm", "transform": {{"position": [0, 0, {}]}}}})",
      c.barrier, BAR_Z));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  platform::Ref<CuttedBodyPart> piece;
  level.BodyTracker().OnBodyCutted.Subscribe([&](platform::Transform* cut, platform::Vec3) {
    if (cut && !piece) piece = cut->Owner().GetComponent<CuttedBodyPart>();
  });
  level.StartRun();
  for (int step = 0; step < 300 && !piece; ++step) level.Steps(1);
  ASSERT_TRUE(piece) << "the arm never cut the body";
  level.Steps(3);  // the toss is given on the piece's first frame
  ASSERT_TRUE(piece);

  const platform::Vec3 velocity =
      Found(piece->GetComponent<platform::Rigidbody>(), "the piece's Rigidbody").Velocity();
  const platform::Transform& runner = level.Runner().GetTransform();
  const float runnerSpeed = Found(level.Runner().Follower(), "the runner's follower").FollowSpeed();
  const platform::Vec3 fromRunner = velocity - runner.Forward() * runnerSpeed;
  const platform::Object& camera =
      Found(level.Runner().Owner().FindChild("Main Camera"), "the runner's camera");
  const platform::Vec3 cameraForward = camera.GetTransform().Forward();

  EXPECT_GT(glm::dot(velocity, runner.Right()) * c.side, 1.0f)
      << "aside, away from the arm: velocity " << velocity.x << ", " << velocity.y << ", "
      << velocity.z;
  EXPECT_GT(velocity.y, 0.5f) << "and up a little";
  // The camera moves with the runner: away from it is away as the runner sees it.
  EXPECT_GT(glm::dot(fromRunner, cameraForward), 0.0f)
      << "away from the camera: " << fromRunner.x << ", " << fromRunner.y << ", " << fromRunner.z;
  EXPECT_GT(glm::length(piece->GetComponent<platform::Rigidbody>()->AngularVelocity()), 0.5f)
      << "spinning";
}

INSTANTIATE_TEST_SUITE_P(Runner, PieceTossAside,
                         testing::Values(TossCase{"ArmFromTheLeft", "barrier_left", 1.0f},
                                         TossCase{"ArmFromTheRight", "barrier_right", -1.0f}),
                         named_cases::CaseName{});

// In the frame of a cut the piece still lies along the body above the cut, where the body has just
// been given a blunt top as thick as the piece's root end. Were the two as thick, their surfaces
// would fall on each other and flicker into a ragged seam; were the piece's root end round, its
// dome would lie along the body below the cut. Neither may happen.
TEST(CutSeam, NoSurfaceOfTheBodyLiesOnThePieceInTheFrameOfTheCut) {
  test::RoadLevel level(BarAt(0.9f, 1.1f));
  ASSERT_TRUE(level.Load()) << level.game.errors;
  platform::Ref<CuttedBodyPart> piece;
  level.BodyTracker().OnBodyCutted.Subscribe([&](platform::Transform* cut, platform::Vec3) {
    if (cut && !piece) piece = cut->Owner().GetComponent<CuttedBodyPart>();
  });
  level.StartRun();
  for (int step = 0; step < 300 && !piece; ++step) level.Steps(1);
  ASSERT_TRUE(piece) << "the bar never cut the body";

  const platform::PathMesh& pieceMesh =
      Found(piece->GetComponentInChildren<platform::PathMesh>(), "the piece's PathMesh");
  const platform::Path& piecePath = Found(pieceMesh.GetPath(), "the piece's path");
  ASSERT_EQ(piecePath.PointCount(), 2u);
  const platform::Vec3 root = piecePath.Point(0).position;
  const platform::Vec3 far = piecePath.Point(1).position;
  const float length = glm::length(far - root);
  ASSERT_GT(length, 0.1f);
  const platform::Vec3 axis = (far - root) / length;
  const float rootRadius = pieceMesh.Desc().radius * piecePath.Point(0).size;

  // The piece ends flat at its root: nothing of it reaches back down the body.
  const platform::Mat4& pieceToWorld = pieceMesh.GetTransform().LocalToWorld();
  float deepestBelowTheCut = 0.0f;
  for (const platform::Vec3& local : pieceMesh.Mesh().positions) {
    const platform::Vec3 world = platform::Vec3(pieceToWorld * platform::Vec4(local, 1.0f));
    deepestBelowTheCut = std::min(deepestBelowTheCut, glm::dot(world - root, axis));
  }
  EXPECT_GT(deepestBelowTheCut, -0.002f) << "the piece's root end reaches back down the body";

  // Where the piece begins, the body lies clearly inside it or clearly outside it.
  const StretchyBody& body = level.Body();
  const platform::PathMesh& bodyMesh = Found(body.BodyMesh(), "the body's mesh");
  const platform::Mat4& bodyToWorld = bodyMesh.GetTransform().LocalToWorld();
  int nearSeam = 0;
  float closest = 1.0f;
  for (const platform::Vec3& local : bodyMesh.Mesh().positions) {
    const platform::Vec3 world = platform::Vec3(bodyToWorld * platform::Vec4(local, 1.0f));
    const float along = glm::dot(world - root, axis);
    if (along < 0.0f || along > 0.3f * length) continue;
    const float fromAxis = glm::length(world - root - axis * along);
    if (fromAxis > 2.0f * rootRadius) continue;
    ++nearSeam;
    closest = std::min(closest, std::abs(fromAxis - rootRadius));
  }
  ASSERT_GT(nearSeam, 0) << "the body does not run through the piece's root end";
  EXPECT_GT(closest, 0.005f) << "a point of the body lies on the piece's surface at the seam";
}

}  // namespace
}  // namespace game
