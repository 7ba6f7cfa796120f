#include "platform/app/demo_scene.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "tests/support/found.h"

namespace platform {
namespace {

TEST(DemoScene, IsAFewBatchesAndFollowsThePointer) {
  Scene scene;
  BuildDemoScene(scene);
  auto renderer = CreateNullRenderer(540, 960);
  for (int i = 0; i < 5; ++i) {
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
  }
  const RenderStats& stats = renderer->Stats();
  EXPECT_GT(stats.visibleRenderers, 5u);
  EXPECT_LE(stats.drawCalls, 40u);
  ASSERT_NE(Camera::Main(scene), nullptr);

  // The head goes where the pointer is: right of the screen centre, then left.
  Object* body = scene.Find("Slime");
  ASSERT_NE(body, nullptr);
  auto headX = [&](float pointerX) {
    PointerState pointer{.present = true, .position = Vec2(pointerX, 480.0f)};
    scene.System<Input>().SetPointer(pointer);
    for (int i = 0; i < 40; ++i) scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
    const Vec3 head = Found(scene.Find("Hat"), "object Hat").GetTransform().Position();
    return Camera::Main(scene)->WorldToScreenPoint(head).x;
  };
  const float right = headX(520.0f);
  const float left = headX(20.0f);
  EXPECT_GT(right, 270.0f);
  EXPECT_LT(left, 270.0f);
}

TEST(DemoScene, TubeIsRebuiltInPlace) {
  MeshData mesh;
  std::vector<Vec3> centers;
  std::vector<float> radii;
  for (int i = 0; i < 10; ++i) {
    centers.emplace_back(0.0f, static_cast<float>(i) * 0.3f, 0.0f);
    radii.push_back(0.4f);
  }
  BuildTubeMesh(mesh, centers, radii, 12);
  const std::size_t vertices = mesh.positions.size();
  const auto* storage = mesh.positions.data();
  ASSERT_GT(vertices, 0u);
  // Outward: every vertex normal points away from the axis or up at the head, down at the base.
  for (std::size_t i = 0; i < vertices; ++i) {
    const Vec3 radial = mesh.positions[i] - Vec3(0.0f, mesh.positions[i].y, 0.0f);
    EXPECT_GE(glm::dot(mesh.normals[i], radial) + std::abs(mesh.normals[i].y), -1e-4f);
  }
  centers[5].x = 0.5f;
  BuildTubeMesh(mesh, centers, radii, 12);
  EXPECT_EQ(mesh.positions.size(), vertices);
  EXPECT_EQ(mesh.positions.data(), storage);
  // Too few points: an empty mesh, not a crash.
  BuildTubeMesh(mesh, {Vec3(0.0f)}, {1.0f}, 12);
  EXPECT_TRUE(mesh.positions.empty());
}

}  // namespace
}  // namespace platform
