/*
 * Follows a road or tube from its path, through the path mesh, to the mesh that a MeshRenderer
 * draws. The fixture loads the road level from temporary content; the other tests build their
 * objects in code. Mesh versions reveal when a rebuild happens: a changed path is picked up while
 * a frame is rendered, not while the scene steps. The null renderer serves for counting and
 * allocation checks, and the last test draws the same level with GL and reads pixels back.
 */
#include "platform/render/path_mesh_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/path/path.h"
#include "platform/path/path_types.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/material_asset.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_types.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"

namespace platform {
namespace {

// A road written as content: a path, its road-profile mesh, the renderer with the surface's
// material, and the component that joins them. Next to it a red box on the road; a flat sky.
constexpr const char* ROAD = R"({"format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -6]},
     "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"name": "Road", "components": [
      {"type": "Path", "settings": {"interpolation": "Linear"},
       "points": [{"position": [0, 0, -10]}, {"position": [0, 0, 10]}, {"position": [0, 0, 30]}]},
      {"type": "PathMesh", "desc": {"radius": 3, "usePointColors": false,
        "road": {"kerbWidth": 0.1, "kerbHeight": 0.05}}},
      {"type": "MeshRenderer", "materials": ["materials/road"], "castShadows": false},
      {"type": "PathMeshRenderer"}]},
    {"name": "Box", "transform": {"position": [0, 1, 2]}, "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "box"}, "materials": ["materials/red"]}]},
    {"name": "Sky", "components": [{"type": "SkySetter", "material": "materials/sky"}]}
  ]})";

class PathMeshRendererTest : public testing::Test {
 protected:
  // Components in a template are looked up by their type name, so both sets of types have to be
  // registered before a test loads the level.
  PathMeshRendererTest() {
    RegisterPathTypes(_registry);
    RegisterRenderTypes(_registry);
    // Unlit, so that the surface shows its base colour without any light in the level; 0xF0 is the
    // 240 that the pixel test expects.
    _content.Write("materials/road.json", R"({"format": "slimeline-material", "version": 1,
      "shader": "unlit", "colors": {"_BaseColor": "#F0F0F0"}, "doubleSided": true})");
    _content.Write("materials/red.json", R"({"format": "slimeline-material", "version": 1,
      "shader": "unlit", "colors": {"_BaseColor": "#FF2020"}})");
    // The same colour three times: the sky pixel then does not depend on the height it is read at.
    _content.Write("materials/sky.json", R"({"format": "slimeline-material", "version": 1,
      "shader": "sky", "colors": {"_TopColor": "#3060C0", "_HorizonColor": "#3060C0",
      "_BottomColor": "#3060C0"}})");
    _content.Write("level.json", ROAD);
  }

  // Each call adds another copy of the level to _scene, which keeps the returned root object.
  Object& LoadLevel() {
    ErrorList errors;
    const Template* level = _store.LoadTemplate("level", errors);
    // A throw, as a reference cannot be ASSERTed for: it fails this test alone.
    if (!level) throw std::runtime_error("the level does not load: " + errors.ToString());
    return Instantiate(*level, _scene);
  }

  // The order matters: _store is built from _content and _registry, so they come first.
  // Destruction runs backwards, so the scene goes before the store whose assets it was made from.
  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

TEST_F(PathMeshRendererTest, TheRendererDrawsThePathMeshAndFollowsItsChanges) {
  Object& level = LoadLevel();
  Object& road = Found(level.FindChild("Road"), "object Road");
  auto& pathMesh = Found(road.GetComponent<PathMesh>(), "PathMesh on Road");
  auto& joiner = Found(road.GetComponent<PathMeshRenderer>(), "PathMeshRenderer on Road");
  auto& renderer = Found(road.GetComponent<MeshRenderer>(), "MeshRenderer on Road");
  // The mesh is there straight after loading, before any frame or render.
  ASSERT_NE(joiner.GetMesh(), nullptr);
  // The same mesh object, not an equal copy, so a later rebuild reaches the renderer without being
  // handed over again.
  EXPECT_EQ(renderer.GetMesh(), joiner.GetMesh());
  EXPECT_EQ(joiner.GetMesh()->Data().positions, pathMesh.Mesh().positions);
  EXPECT_EQ(joiner.GetMesh()->Data().subMeshes, pathMesh.Mesh().subMeshes);

  auto null = CreateNullRenderer(90, 160);
  _scene.Frame(1.0 / 60.0);
  null->Render(_scene, nullptr);
  // The road and the box; the sky does not count as a renderer.
  EXPECT_EQ(null->Stats().visibleRenderers, 2u);
  EXPECT_EQ(null->Stats().triangles,
            joiner.GetMesh()->TriangleCount() +
                Found(Found(level.FindChild("Box"), "object Box").GetComponent<MeshRenderer>(),
                      "MeshRenderer on Box")
                    .GetMesh()
                    ->TriangleCount());

  // Nothing changed: nothing is rebuilt.
  const std::uint32_t version = joiner.GetMesh()->Version();
  _scene.Frame(1.0 / 60.0);
  EXPECT_EQ(joiner.GetMesh()->Version(), version);
  // False means that there was nothing to do, so no rebuild was merely waiting for the next
  // render.
  EXPECT_FALSE(joiner.Refresh());

  // The path bends: the drawn mesh follows when the next frame is drawn, and only then.
  Path& path = Found(road.GetComponent<Path>(), "Path on Road");
  // A copy is edited and handed back through SetPoint, which is how the path learns of the change.
  ControlPoint bent = path.Point(1);
  bent.position.x = 4.0f;
  path.SetPoint(1, bent);
  _scene.Frame(1.0 / 60.0);
  EXPECT_EQ(joiner.GetMesh()->Version(), version);
  null->Render(_scene, nullptr);
  EXPECT_NE(joiner.GetMesh()->Version(), version);
  EXPECT_EQ(joiner.GetMesh()->Data().positions, pathMesh.Mesh().positions);
  // The middle point is at x = 4 and the road has width, so its outer edge must lie beyond that.
  EXPECT_GT(joiner.GetMesh()->LocalBounds().max.x, 4.0f);

  // The path's points are kept in its object's space, so moving the object moves the road:
  // the local mesh stays in step with the path mesh.
  road.GetTransform().SetPosition({1, 0, 0});
  _scene.Frame(1.0 / 60.0);
  null->Render(_scene, nullptr);
  EXPECT_EQ(joiner.GetMesh()->Data().positions, pathMesh.Mesh().positions);
}

TEST_F(PathMeshRendererTest, WithoutAMeshRendererItSaysSoOnce) {
  // Has to exist before the frames run, or the message would not be caught.
  LogCapture log;
  Object& object = _scene.CreateObject("lonely");
  object.AddComponent<Path>();
  object.AddComponent<PathMesh>();
  auto& joiner = object.AddComponent<PathMeshRenderer>();
  _scene.Frame(1.0 / 60.0);
  _scene.Frame(1.0 / 60.0);
  // Without a renderer to feed, the joiner builds nothing: no refresh is reported and its mesh
  // stays null.
  EXPECT_FALSE(joiner.Refresh());
  EXPECT_EQ(joiner.GetMesh(), nullptr);
  EXPECT_TRUE(log.Has("render.path_mesh_renderer.missing"));
}

TEST(PathMeshRendererAllocations, ASwayingTubeIsRedrawnWithoutAllocating) {
  // The body's case: a tube whose points move every frame, drawn by the null back end.
  Scene scene;
  Object& cameraObject = scene.CreateObject("camera");
  // The tag is what makes this camera the main one for rendering.
  cameraObject.SetTag(RenderWorld::MAIN_CAMERA_TAG);
  cameraObject.GetTransform().SetPosition({0, 2, -6});
  cameraObject.AddComponent<Camera>();
  Object& body = scene.CreateObject("body");
  Path& path = body.AddComponent<Path>();
  body.AddComponent<PathMesh>();
  body.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create(SHADER_SLIME));
  auto& joiner = body.AddComponent<PathMeshRenderer>();
  auto renderer = CreateNullRenderer(90, 160);

  // Allocated once and then overwritten in place, so the test adds no allocations of its own to
  // the count.
  std::vector<ControlPoint> points(11);
  const auto frame = [&](int i) {
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The wave's phase is i + k, so it travels one point along the tube per frame and the path
      // really changes each time. The points stand 0.4 apart, which makes a tube 4 high.
      points[k].position = Vec3(0.3f * std::sin(0.05f * static_cast<float>(i + k)),
                                0.4f * static_cast<float>(k), 0.0f);
    }
    path.SetPoints(points);
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
  };
  // Warm-up: buffers may still grow here, before counting starts.
  for (int i = 0; i < 120; ++i) frame(i);
  const std::uint32_t version = joiner.GetMesh()->Version();
  const bench::AllocationScope allocations;
  for (int i = 120; i < 300; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0u);
  // One rebuild for each of the 180 counted frames. Without this check, a tube that was never
  // rebuilt would pass the allocation test too.
  EXPECT_EQ(joiner.GetMesh()->Version(), version + 180);
  EXPECT_GT(renderer->Stats().triangles, 0u);
}

struct Rgb {
  int r, g, b;
};

TEST_F(PathMeshRendererTest, AContentSceneRendersOffScreen) {
  std::string error;
  auto context = OffscreenContext::Create(error);
  // A machine without GL skips the test instead of failing it.
  if (!context) GTEST_SKIP() << "no off-screen GL context: " << error;
  constexpr int WIDTH = 90, HEIGHT = 160;
  // Created after the context and so destroyed before it, while GL can still be used.
  auto renderer = CreateGlRenderer({.width = WIDTH, .height = HEIGHT, .samples = 1}, error);
  ASSERT_NE(renderer, nullptr) << error;
  LogCapture log;
  LoadLevel();
  // Fog would mix its own colour into the pixels compared below.
  RenderWorld::Of(_scene).Fog().enabled = false;
  _scene.Frame(1.0 / 60.0);
  renderer->Render(_scene, nullptr);
  ImageData image;
  ASSERT_TRUE(renderer->ReadPixels(image));
  const auto at = [&](int x, int y) {
    // Four bytes per pixel, with row 0 at the top of the picture. The middle pixel (45, 80) starts
    // at byte (80 × 90 + 45) × 4 = 28980.
    const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + x) * 4;
    return Rgb{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
  };
  const auto expectNear = [](Rgb got, Rgb want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 24) << what;
    EXPECT_NEAR(got.g, want.g, 24) << what;
    EXPECT_NEAR(got.b, want.b, 24) << what;
  };
  // The camera stands 1 up looking along the road: the box ahead in the middle, the road
  // surface below it, the sky above.
  expectNear(at(WIDTH / 2, HEIGHT / 2), {255, 32, 32}, "box");
  expectNear(at(WIDTH / 2, HEIGHT * 7 / 8), {240, 240, 240}, "road");
  expectNear(at(WIDTH / 2, 4), {0x30, 0x60, 0xC0}, "sky");
  // A GL error is only logged, so the pixels alone could hide one.
  EXPECT_FALSE(log.Has("render.gl.error"));
}

}  // namespace
}  // namespace platform
