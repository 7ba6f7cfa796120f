/*
 * Runs the null renderer over small scenes and checks what it would draw through its counters and
 * its frame plan. The fixture supplies a tagged camera, two meshes and two materials, and Add
 * places one renderer per call. Most tests then step the scene with Frame, call Render, and read
 * Stats or LastPlan, which describe that render. Together they cover batching, culling, shadows,
 * blending order, lighter meshes, particles, the overlay and the screen size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

// A camera at the origin looking along +Z, and rows of objects in front of it.
class NullRendererTest : public testing::Test {
 protected:
  NullRendererTest() {
    Object& cam = scene.CreateObject("camera");
    cam.SetTag(RenderWorld::MAIN_CAMERA_TAG);
    cam.AddComponent<Camera>();
  }

  // Returns the new component so that a test can go on to recolour it, hide it or give it a
  // lighter mesh.
  MeshRenderer& Add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                    const Vec3& position) {
    Object& o = scene.CreateObject("thing");
    o.GetTransform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(mesh, material);
  }

  // Members are initialised before the constructor body runs, so the scene is ready when the
  // camera is added to it.
  Scene scene;
  std::unique_ptr<Renderer> renderer = CreateNullRenderer(540, 960);
  std::shared_ptr<Mesh> box = std::make_shared<Mesh>(BoxMesh());
  std::shared_ptr<Mesh> sphere = std::make_shared<Mesh>(SphereMesh());
  std::shared_ptr<Material> red = Material::Create();
  std::shared_ptr<Material> blue = Material::Create();
};

TEST_F(NullRendererTest, SharedMeshAndMaterialMakeOneBatch) {
  for (int i = 0; i < 50; ++i) Add(box, red, Vec3(i % 5 - 2, 0, 10 + i));
  for (int i = 0; i < 10; ++i) Add(sphere, red, Vec3(0, 1, 10 + i));
  for (int i = 0; i < 10; ++i) Add(box, blue, Vec3(1, 1, 10 + i));
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  const RenderStats& s = renderer->Stats();
  // One batch per pair of mesh and material: box with red, sphere with red, box with blue. The 70
  // instances are 50 + 10 + 10.
  EXPECT_EQ(s.opaqueBatches, 3u);
  EXPECT_EQ(s.instances, 70u);
  EXPECT_EQ(s.visibleRenderers, 70u);
  // Shadows batch by mesh alone: boxes and spheres.
  EXPECT_EQ(s.shadowDraws, 2u);
  EXPECT_EQ(s.skyDraws, 1u);
  EXPECT_EQ(s.drawCalls, 3u + 2u + 1u);
  EXPECT_EQ(s.triangles, 60u * 12u + 10u * sphere->TriangleCount());
}

TEST_F(NullRendererTest, OwnCopiesAndFadingObjectsDrawApart) {
  for (int i = 0; i < 10; ++i) Add(box, red, Vec3(0, 0, 10 + i));
  auto& recoloured = Add(box, red, Vec3(0, 0, 30));
  // GetMaterial gives this box its own copy, so red stays as it was for the other ten. The new
  // colour is opaque, which makes this the second opaque batch.
  recoloured.GetMaterial()->SetBaseColor(Color(0, 1, 0));
  for (int i = 0; i < 3; ++i) {
    Add(box, red, Vec3(0, 0, 40 + i)).GetMaterial()->SetBaseColor(Color(1, 1, 1, 0.5f));
  }
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  const FramePlan& plan = renderer->LastPlan();
  EXPECT_EQ(renderer->Stats().opaqueBatches, 2u);
  ASSERT_EQ(plan.transparent.size(), 3u);
  // Blended draws go far to near.
  const auto depthOf = [&](const DrawBatch& b) { return plan.instances[b.first][3].z; };
  // The fading boxes were added near to far, at z = 40, 41 and 42, so the expected order can only
  // come from sorting. Column 3 of an instance matrix is its position, and z is the depth because
  // the camera looks along +Z from the origin.
  EXPECT_GT(depthOf(plan.transparent[0]), depthOf(plan.transparent[1]));
  EXPECT_GT(depthOf(plan.transparent[1]), depthOf(plan.transparent[2]));
}

TEST_F(NullRendererTest, CullsWhatTheCameraCannotSee) {
  Add(box, red, Vec3(0, 0, 10));
  Add(box, red, Vec3(0, 0, -10));                                      // behind
  Add(box, red, Vec3(500, 0, 10));                                     // far to the side
  Add(box, red, Vec3(0, 0, 1000));                                     // beyond the far plane
  Add(box, red, Vec3(0, 0, RenderWorld::Of(scene).Fog().end + 5.0f));  // lost in the fog
  auto& hidden = Add(box, red, Vec3(0, 0, 12));
  // An inactive object is left out of both counters: six boxes go in, one is visible and four are
  // culled.
  hidden.Owner().SetActive(false);
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  EXPECT_EQ(renderer->Stats().visibleRenderers, 1u);
  EXPECT_EQ(renderer->Stats().culledRenderers, 4u);
}

TEST_F(NullRendererTest, OnlyWhatStandsInTheShadowBoxCasts) {
  Add(box, red, Vec3(0, 0, 10));
  Add(box, red, Vec3(0, 0, 90));  // visible, but far beyond the shadow distance
  // Close enough to cast, so only the flag keeps it out of the shadow draws.
  Add(box, blue, Vec3(1, 0, 12)).SetCastShadows(false);
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  const FramePlan& plan = renderer->LastPlan();
  ASSERT_EQ(plan.shadowCasters.size(), 1u);
  EXPECT_EQ(plan.shadowCasters[0].count, 1u);
  EXPECT_EQ(renderer->Stats().visibleRenderers, 3u);
}

TEST_F(NullRendererTest, FadingCastersCastTheirShareOfShadow) {
  const auto fading = [&](float alpha, const Vec3& at) {
    // Each fading box gets its own material, yet shadow batches can still merge, since they depend
    // on mesh and opacity.
    Add(box, red, at).GetMaterial()->SetBaseColor(Color(1, 1, 1, alpha));
  };
  Add(box, red, Vec3(0, 0, 10));
  fading(0.5f, Vec3(1, 0, 10));
  fading(0.51f, Vec3(2, 0, 10));  // rounds to the same step: one draw with the other half
  fading(0.25f, Vec3(-1, 0, 10));
  fading(0.01f, Vec3(-2, 0, 10));  // all but gone: casts nothing
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  const FramePlan& plan = renderer->LastPlan();
  ASSERT_EQ(plan.shadowCasters.size(), 3u);
  std::vector<std::pair<float, std::uint32_t>> batches;
  for (const DrawBatch& b : plan.shadowCasters) batches.emplace_back(b.shadowOpacity, b.count);
  // Sorted by opacity so that the checks do not depend on the order of batches in the plan. Exact
  // comparison works because 0.25, 0.5 and 1 have exact float values.
  std::sort(batches.begin(), batches.end());
  EXPECT_EQ(batches[0], std::make_pair(0.25f, 1u));
  EXPECT_EQ(batches[1], std::make_pair(0.5f, 2u));
  EXPECT_EQ(batches[2], std::make_pair(1.0f, 1u));
}

TEST_F(NullRendererTest, FarObjectsDrawTheirLighterMesh) {
  auto lowBox = std::make_shared<Mesh>(BoxMesh());
  // The switch distance is 20: the sphere at 10 keeps its full mesh, the one at 40 draws lowBox.
  Add(sphere, red, Vec3(0, 0, 10)).SetLod(lowBox, 20.0f);
  Add(sphere, red, Vec3(0, 0, 40)).SetLod(lowBox, 20.0f);
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  const FramePlan& plan = renderer->LastPlan();
  ASSERT_EQ(plan.opaque.size(), 2u);
  int full = 0, light = 0;
  for (const DrawBatch& b : plan.opaque) {
    full += b.mesh == sphere.get() ? static_cast<int>(b.count) : 0;
    light += b.mesh == lowBox.get() ? static_cast<int>(b.count) : 0;
  }
  EXPECT_EQ(full, 1);
  EXPECT_EQ(light, 1);
}

TEST_F(NullRendererTest, CountsParticlesAndOverlay) {
  Object& o = scene.CreateObject("sparks");
  o.GetTransform().SetPosition(Vec3(0, 0, 5));
  // With playOnAwake off, the 40 particles from Emit are the only ones. Emit follows Frame, so no
  // simulation step runs on them before the render.
  auto& sparks = o.AddComponent<ParticleSystem>(ParticleSystemDesc{.playOnAwake = false});
  scene.Frame(1.0 / 60.0);
  sparks.Emit(40);

  ImageData atlas{.width = 1, .height = 1, .rgba = {255, 255, 255, 255}};
  DrawList2D overlay;
  overlay.vertices.resize(8);
  overlay.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  // Each batch names a texture, its first index and an index count. The last one has no indices,
  // so two draws are counted, not three.
  overlay.batches = {{nullptr, 0, 6}, {&atlas, 6, 6}, {&atlas, 12, 0}};
  renderer->Render(scene, &overlay);
  EXPECT_EQ(renderer->Stats().particles, 40u);
  EXPECT_EQ(renderer->Stats().particleDraws, 1u);
  EXPECT_EQ(renderer->Stats().overlayDraws, 2u);
  ImageData pixels;
  EXPECT_FALSE(renderer->ReadPixels(pixels));
}

TEST_F(NullRendererTest, TargetSizeBecomesTheScreenSize) {
  renderer->SetTargetSize(1080, 1920);
  renderer->Render(scene, nullptr);
  EXPECT_EQ(RenderWorld::Of(scene).ScreenSize(), Vec2(1080, 1920));
  // 1080 / 1920 = 0.5625, the same ratio as the fixture's 540 by 960, so the change itself shows
  // in ScreenSize.
  EXPECT_NEAR(Camera::Main(scene)->Aspect(), 0.5625f, 1e-6f);
}

// Built without the fixture, which would add a camera. With no overlay passed either, the draw
// count must be 0, sky and shadows included.
TEST(NullRenderer, SceneWithoutCameraDrawsOnlyTheOverlay) {
  Scene scene;
  auto renderer = CreateNullRenderer();
  renderer->Render(scene, nullptr);
  EXPECT_EQ(renderer->Stats().drawCalls, 0u);
  EXPECT_FALSE(renderer->LastPlan().hasCamera);
}

}  // namespace
}  // namespace platform
