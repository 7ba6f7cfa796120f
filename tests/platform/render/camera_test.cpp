/*
 * Checks how a Camera turns world points into screen pixels and back, and which camera a scene
 * treats as its main one. The tests build a Scene by hand and give its RenderWorld a screen size,
 * which the camera reads for its pixel maths, so nothing is drawn. A parameterised test repeats
 * the round trip over several screen shapes and view angles. The plain tests pin down the pixel
 * convention, the choice of camera and the handling of out-of-range settings.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

struct ScreenCase {
  const char* name;
  int width;
  int height;
  // Vertical field of view in degrees.
  float fov;
};

class CameraRoundTrip : public testing::TestWithParam<ScreenCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBackAgree) {
  const ScreenCase c = GetParam();
  Scene scene;
  RenderWorld::Of(scene).SetScreenSize(c.width, c.height);
  Object& object = scene.CreateObject("camera");
  // An off-origin pose turned about three axes, so a swapped axis or a lost translation cannot go
  // unnoticed.
  object.GetTransform().SetPose(Vec3(1.0f, 6.0f, -8.0f), Euler(25.0f, -10.0f, 3.0f));
  auto& camera = object.AddComponent<Camera>();
  camera.SetFieldOfView(c.fov);

  const Vec3 points[] = {{0, 0, 0}, {3, 1, 5}, {-4, 2, 20}, {1, 6.5f, -7}, {10, -3, 60}};
  for (const Vec3& world : points) {
    const Vec3 screen = camera.WorldToScreenPoint(world);
    ASSERT_GT(screen.z, 0.0f);
    const Vec3 back = camera.ScreenToWorldPoint(screen);
    // The allowed error grows with depth: 0.011 at depth 10, 0.061 at depth 60.
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f * (1.0f + screen.z));
    // The ray through the pixel passes through the point.
    const Ray ray = camera.ScreenPointToRay(Vec2(screen));
    // Projecting the point onto the ray makes the check independent of where along the line of
    // sight the ray starts.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_NEAR(glm::distance(ray.At(along), world), 0.0f, 1e-3f * (1.0f + screen.z));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRoundTrip,
                         testing::Values(ScreenCase{"Portrait", 540, 960, 60.0f},
                                         ScreenCase{"PortraitNarrowView", 1080, 1920, 40.0f},
                                         ScreenCase{"LandscapeWideView", 1920, 1080, 75.0f},
                                         ScreenCase{"Tablet", 768, 1024, 60.0f},
                                         ScreenCase{"OnePixel", 1, 1, 90.0f}),
                         named_cases::CaseName{});

TEST(Camera, ScreenSpaceIsTopLeftPixels) {
  Scene scene;
  RenderWorld::Of(scene).SetScreenSize(400, 800);
  auto& camera = scene.CreateObject("camera").AddComponent<Camera>();
  // Looking along +Z from the origin: straight ahead is the screen's centre.
  const Vec3 centre = camera.WorldToScreenPoint(Vec3(0, 0, 10));
  EXPECT_NEAR(centre.x, 200.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 400.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  // Up in the world is up on screen (smaller y); right is right.
  EXPECT_LT(camera.WorldToScreenPoint(Vec3(0, 1, 10)).y, 400.0f);
  EXPECT_GT(camera.WorldToScreenPoint(Vec3(1, 0, 10)).x, 200.0f);
  // The top edge of the view is at the vertical field of view's half angle.
  const float top = 10.0f * std::tan(30.0f * DEG_TO_RAD);
  // Relies on a default field of view of 60 degrees: at depth 10 the top edge is about 5.77 units
  // up, which must land on row 0.
  EXPECT_NEAR(camera.WorldToScreenPoint(Vec3(0, top, 10)).y, 0.0f, 1e-2f);
  EXPECT_EQ(camera.ScreenSize(), Vec2(400, 800));
}

TEST(Camera, MainIsTheTaggedOneWhileItRuns) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  auto& first = scene.CreateObject("first").AddComponent<Camera>();
  Object& mainObject = scene.CreateObject("main");
  mainObject.SetTag(RenderWorld::MAIN_CAMERA_TAG);
  auto& tagged = mainObject.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), &tagged);
  // Switching the tagged object off makes the choice fall back to the untagged camera.
  mainObject.SetActive(false);
  EXPECT_EQ(Camera::Main(scene), &first);
}

TEST(Camera, DegenerateSettingsStayFinite) {
  Scene scene;
  RenderWorld::Of(scene).SetScreenSize(0, -5);
  auto& camera = scene.CreateObject("camera").AddComponent<Camera>();
  camera.SetFieldOfView(500.0f);
  camera.SetClipPlanes(-1.0f, -2.0f);
  const Mat4 p = camera.ProjectionMatrix();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
  }
  // At 180 degrees the tangent of the half angle has no finite value, so 500 must come back as
  // something smaller.
  EXPECT_LT(camera.FieldOfView(), 180.0f);
}

}  // namespace
}  // namespace platform
