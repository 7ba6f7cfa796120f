/*
 * Draws small scenes into an off-screen GL context and checks the pixels that come back, along
 * with the renderer's per-frame counters. The fixture sets up a context, a renderer and a scene
 * with one tagged camera; each test adds objects, calls Draw and then samples the picture with At.
 * Draw advances the scene, renders it and overwrites the shared image, so samples belong to the
 * latest frame and must be taken before the next one. Flat sky, unlit materials and disabled fog
 * make most expected colours simple to work out by hand.
 */
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_world.h"
#include "platform/render/sky.h"
#include "tests/support/found.h"

namespace platform {
namespace {

// Both sizes are even, so the pixel called the centre, (64, 96), lies just right of and below the
// true middle.
constexpr int WIDTH = 128;
constexpr int HEIGHT = 192;

// Colour channels from 0 to 255, held as int so that sums and differences do not wrap.
struct Rgb {
  int r, g, b;
};

// A small scene drawn off-screen: a camera at the origin looking along +Z, no fog, a plain sky.
class GlRendererTest : public testing::Test {
 protected:
  // The context has to exist before the renderer is created on it. On a machine without one the
  // test is skipped, and the renderer stays null.
  void SetUp() override {
    std::string error;
    context = OffscreenContext::Create(error);
    if (!context) GTEST_SKIP() << "no off-screen GL context: " << error;
    renderer = CreateGlRenderer({.width = WIDTH, .height = HEIGHT, .samples = 1}, error);
    ASSERT_NE(renderer, nullptr) << error;
    RenderWorld& world = RenderWorld::Of(scene);
    // With fog off, an unlit colour reaches the picture unmixed.
    world.Fog().enabled = false;
    // The same colour three times gives a flat sky, so a sky pixel looks alike wherever it is
    // sampled.
    world.SetSkyMaterial(MakeSkyMaterial(SKY, SKY, SKY));
    Object& cam = scene.CreateObject("camera");
    // The tag makes this the main camera; tests that move it look it up by the name "camera".
    cam.SetTag(RenderWorld::MAIN_CAMERA_TAG);
    cam.AddComponent<Camera>().SetFieldOfView(60.0f);
  }
  // Runs after skipped tests too, when the pointers may be null, which reset accepts. A GL error
  // logged during a test fails it here, even if its picture was right. The renderer goes before
  // the context, since its GL objects live in that context.
  void TearDown() override {
    EXPECT_FALSE(log.Has("render.gl.error"));
    renderer.reset();
    context.reset();
  }

  // Takes the mesh data by value, so a caller can keep its own copy and use it again later. The
  // returned component gives access to the object's transform, mesh and material.
  MeshRenderer& Add(MeshData data, std::shared_ptr<Material> material, const Vec3& position) {
    Object& o = scene.CreateObject("thing");
    o.GetTransform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(data)),
                                        std::move(material));
  }

  static std::shared_ptr<Material> Unlit(const Color& color) {
    auto m = Material::Create(SHADER_UNLIT);
    m->SetBaseColor(color);
    return m;
  }

  const ImageData& Draw(const DrawList2D* overlay = nullptr) {
    // Stepping the scene first lets components update before their state is drawn.
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, overlay);
    EXPECT_TRUE(renderer->ReadPixels(image));
    return image;
  }

  // Reads from the last picture, four bytes per pixel with row 0 at the top: At(64, 96) starts at
  // byte (96 * 128 + 64) * 4 = 49408. The row length is the constant WIDTH, so this fits only
  // pictures of the default size, and x and y must lie inside them.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
  }

  // Comes out as (51, 102, 204) in bytes, the background value the tests expect.
  static constexpr Color SKY{0.2f, 0.4f, 0.8f};
  LogCapture log;
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<Renderer> renderer;
  Scene scene;
  ImageData image;
};

// The tolerance is in byte levels per channel and absorbs rounding.
void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(GlRendererTest, KnownSceneHasItsColourInTheCentreAndSkyAround) {
  Add(BoxMesh(Vec3(1.0f)), Unlit(Color(1.0f, 0.0f, 0.0f)), Vec3(0, 0, 5));
  Draw();
  ASSERT_EQ(image.width, WIDTH);
  ASSERT_EQ(image.height, HEIGHT);
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {255, 0, 0});
  ExpectNear(At(2, 2), {51, 102, 204});
  ExpectNear(At(WIDTH - 3, HEIGHT - 3), {51, 102, 204});
}

TEST_F(GlRendererTest, BackFacesAreCulledUnlessDoubleSided) {
  // A plane facing away from the camera (+Z): its back is towards us.
  MeshData sheet = PlaneMesh(4.0f, 4.0f, 1);
  auto& r = Add(sheet, Unlit(Color(0.0f, 1.0f, 0.0f)), Vec3(0, 0, 5));
  r.GetTransform().SetRotation(Euler(90.0f, 0.0f, 0.0f));
  // The plane's up side must point away from the camera, or the test would be looking at its
  // front.
  ASSERT_GT(r.GetTransform().Up().z, 0.9f);
  Draw();
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {51, 102, 204});
  // Nothing else changes between the two frames, so the green can only come from the back face.
  r.GetMaterial()->SetDoubleSided(true);
  Draw();
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {0, 255, 0});
}

TEST_F(GlRendererTest, LitSceneIsShadedNotBlank) {
  auto sunObject = &scene.CreateObject("sun");
  sunObject->GetTransform().SetRotation(LookRotation(Vec3(0.3f, -0.6f, 0.7f)));
  sunObject->AddComponent<Light>();
  auto white = Material::Create(SHADER_LIT);
  Add(SphereMesh(1.5f, 32, 24), white, Vec3(0, 0, 6));
  Draw();
  std::set<int> colours;
  for (int y = 0; y < HEIGHT; y += 2) {
    for (int x = 0; x < WIDTH; x += 2) {
      const Rgb c = At(x, y);
      // Packs a colour into one number so the set counts distinct ones: (51, 102, 204) becomes
      // 0x3366CC.
      colours.insert(c.r << 16 | c.g << 8 | c.b);
    }
  }
  // The flat sky adds only one colour, so the rest must come from shading across the sphere.
  EXPECT_GT(colours.size(), 40u);
  // The sun comes from above, behind the camera: the sphere's top is brighter than its bottom.
  const Rgb top = At(WIDTH / 2, HEIGHT / 2 - 12);
  // Rows count downwards, so row 108 is below the centre and row 84 above it.
  const Rgb bottom = At(WIDTH / 2, HEIGHT / 2 + 12);
  EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
}

TEST_F(GlRendererTest, ShadowFallsUnderABox) {
  auto sunObject = &scene.CreateObject("sun");
  // Straight down: the shadow lies right under the box.
  sunObject->GetTransform().SetRotation(LookRotation(Vec3(0.0f, -1.0f, 0.001f)));
  sunObject->AddComponent<Light>().shadowStrength = 1.0f;
  Object& cam = Found(scene.Find("camera"), "object camera");
  // Looking along (0, -6, 10) from (0, 6, -4) meets the ground at (0, 0, 6), straight below the
  // box.
  cam.GetTransform().SetPose(Vec3(0, 6, -4), LookRotation(Vec3(0, -6, 10)));
  Add(PlaneMesh(40.0f, 40.0f, 1), Material::Create(SHADER_LIT), Vec3(0, 0, 6));
  Add(BoxMesh(Vec3(2.0f, 0.5f, 2.0f)), Material::Create(SHADER_LIT), Vec3(0, 1.5f, 6));
  Draw();
  Camera& camera = *Camera::Main(scene);
  // A point of the ground under the box's edge but outside its own silhouette, and one far
  // to the side.
  const Vec3 shaded = camera.WorldToScreenPoint(Vec3(0, 0, 6.5f));
  // Projecting comes after Draw because rendering puts the target's size into the RenderWorld, and
  // the camera measures its pixels by that size.
  const Vec3 open = camera.WorldToScreenPoint(Vec3(3, 0, 6.5f));
  const Rgb s = At(static_cast<int>(shaded.x), static_cast<int>(shaded.y));
  const Rgb o = At(static_cast<int>(open.x), static_cast<int>(open.y));
  // Compares sums of three channels, so the shadow must be at least 61 of 765 levels darker than
  // the open ground.
  EXPECT_LT(s.r + s.g + s.b + 60, o.r + o.g + o.b);
}

TEST_F(GlRendererTest, AFadingObjectsShadowFadesWithIt) {
  auto sunObject = &scene.CreateObject("sun");
  // The small z keeps the direction from being exactly vertical, where a look rotation has no
  // clear sideways axis.
  sunObject->GetTransform().SetRotation(LookRotation(Vec3(0.0f, -1.0f, 0.001f)));
  sunObject->AddComponent<Light>().shadowStrength = 1.0f;
  Object& cam = Found(scene.Find("camera"), "object camera");
  cam.GetTransform().SetPose(Vec3(0, 6, -4), LookRotation(Vec3(0, -6, 10)));
  Add(PlaneMesh(40.0f, 40.0f, 1), Material::Create(SHADER_LIT), Vec3(0, 0, 6));
  auto& box = Add(BoxMesh(Vec3(2.0f, 0.5f, 2.0f)), Material::Create(SHADER_LIT), Vec3(0, 1.5f, 6));
  Draw();
  // A point of the ground under the box's edge but outside its own silhouette, and one far to
  // the side.
  Camera& camera = *Camera::Main(scene);
  const Vec3 shaded = camera.WorldToScreenPoint(Vec3(0, 0, 6.5f));
  const Vec3 open = camera.WorldToScreenPoint(Vec3(3, 0, 6.5f));
  for (const Vec3& p : {shaded, open}) {
    // At does not check its coordinates, so a point projected outside the picture has to stop the
    // test here.
    ASSERT_TRUE(p.x >= 0 && p.x < WIDTH && p.y >= 0 && p.y < HEIGHT) << p.x << ", " << p.y;
  }
  const auto brightness = [&](const Vec3& screen) {
    const Rgb c = At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    return c.r + c.g + c.b;
  };
  // Redraws with the box at the given alpha and returns the brightness of the shadowed ground.
  // Each call replaces the picture that brightness reads.
  const auto shadeAt = [&](float alpha) {
    box.GetMaterial()->SetBaseColor(Color(1, 1, 1, alpha));
    Draw();
    return brightness(shaded);
  };
  const int solid = shadeAt(1.0f);
  const int half = shadeAt(0.5f);
  // An even shade, not the dither's pattern: the pixels around the point are alike.
  int darkest = half, lightest = half;
  // Samples the 5 by 5 block around the point while the half-faded frame is still the current
  // picture, before the next shadeAt call replaces it.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const int b = brightness(shaded + Vec3(static_cast<float>(dx), static_cast<float>(dy), 0));
      darkest = std::min(darkest, b);
      lightest = std::max(lightest, b);
    }
  }
  const int gone = shadeAt(0.01f);
  // Read from the nearly vanished box's frame, at the point the shadow does not reach.
  const int lit = brightness(open);
  // The full depth of the shadow, by which the limits below are scaled. With lit at 600 and solid
  // at 300, the half-faded value must lie between 360 and 540 and the block may vary by less than
  // 50.
  const int range = lit - solid;
  ASSERT_GT(range, 60) << "no shadow to fade";
  // Half faded: clearly lighter than solid and clearly darker than none.
  EXPECT_GT(half, solid + range / 5);
  EXPECT_LT(half, lit - range / 5);
  EXPECT_LT(lightest - darkest, range / 6);
  EXPECT_NEAR(gone, lit, 6);
}

TEST_F(GlRendererTest, HazeBlendsTheFarGroundIntoTheSkysHorizon) {
  // Level ground seen from 10 units up: the far ground sits just under the horizon (the middle
  // row), the near ground at the bottom of the picture.
  constexpr Color TOP{0.1f, 0.2f, 0.9f};
  constexpr Color HORIZON{1.0f, 0.7f, 0.8f};
  constexpr Color BOTTOM{0.2f, 0.1f, 0.3f};
  constexpr Color GROUND{0.1f, 0.9f, 0.4f};
  RenderWorld& world = RenderWorld::Of(scene);
  world.SetSkyMaterial(MakeSkyMaterial(TOP, HORIZON, BOTTOM));
  // Fog begins at 10 units and is complete at 100.
  world.Fog() = FogSettings{.enabled = true, .start = 10.0f, .end = 100.0f};
  Found(scene.Find("camera"), "object camera").GetTransform().SetPosition(Vec3(0, 10, 0));
  Add(PlaneMesh(2000.0f, 2000.0f, 1), Unlit(GROUND), Vec3(0, 0, 0));
  Draw();
  const auto rgb = [](const Color& c) {
    // Adding 0.5 rounds to the nearest byte instead of cutting down: 0.8 gives 204.5 and ends as
    // 204.
    return Rgb{static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
               static_cast<int>(c.b * 255 + 0.5f)};
  };
  const int x = WIDTH / 2;
  const int horizon = HEIGHT / 2;
  // Past the end of the fog the ground is the horizon's colour, and so is the sky just under
  // the horizon that shows past the ground's far end.
  ExpectNear(At(x, horizon + 6), rgb(HORIZON), 4);
  // Six rows under the horizon the ground is roughly 256 units away, and two rows under it roughly
  // 665, both far beyond the fog's end.
  ExpectNear(At(x, horizon + 2), rgb(HORIZON), 6);
  // Near ground keeps its own colour.
  ExpectNear(At(x, HEIGHT - 1), rgb(GROUND), 12);
  // From the sky down to the near ground no row jumps in colour: a band, not a line.
  for (int y = horizon - 20; y < HEIGHT - 1; ++y) {
    // The last pass compares rows 190 and 191, so y + 1 stays inside the picture. Without haze,
    // the change from horizon colour to ground colour would be a single step of about 382.
    const Rgb a = At(x, y);
    const Rgb b = At(x, y + 1);
    const int step = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    EXPECT_LT(step, 24) << "between rows " << y << " and " << y + 1;
  }
}

TEST_F(GlRendererTest, FadingObjectBlendsWithWhatIsBehind) {
  Add(BoxMesh(Vec3(4.0f, 4.0f, 0.1f)), Unlit(Color(0.0f, 0.0f, 1.0f)), Vec3(0, 0, 8));
  auto& front = Add(BoxMesh(Vec3(1.0f)), Unlit(Color(1.0f, 0.0f, 0.0f)), Vec3(0, 0, 4));
  // Lowering the base colour's alpha is all it takes to have the object blended.
  front.GetMaterial()->SetBaseColor(Color(1.0f, 0.0f, 0.0f, 0.5f));
  Draw();
  // Half of red over half of blue: 0.5 * 255 rounds to 128 in both channels.
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {128, 0, 128}, 4);
  // The opaque wall behind must not be counted as a transparent draw.
  EXPECT_EQ(renderer->Stats().transparentDraws, 1u);
}

TEST_F(GlRendererTest, ChangedMeshIsUploadedAgainInPlace) {
  MeshData data = BoxMesh(Vec3(1.0f));
  // One colour per vertex; the white material leaves them unchanged on screen.
  data.colors.assign(data.positions.size(), Color(0.0f, 1.0f, 0.0f));
  auto& box = Add(data, Unlit(Color::White()), Vec3(0, 0, 5));
  Draw();
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {0, 255, 0});
  EXPECT_EQ(renderer->Stats().meshUploads, 1u);
  Draw();
  // The counter covers a single frame, and an unchanged mesh needs no new upload.
  EXPECT_EQ(renderer->Stats().meshUploads, 0u);

  Mesh& mesh = *box.GetMesh();
  for (Color& c : mesh.EditData().colors) c = Color(1.0f, 1.0f, 0.0f);
  // Editing the data in place has to be followed by MarkChanged, so that the next frame uploads
  // it.
  mesh.MarkChanged();
  Draw();
  EXPECT_EQ(renderer->Stats().meshUploads, 1u);
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {255, 255, 0});

  // Growing past the buffers and shrinking back both draw what the mesh now holds.
  MeshData bigger = SphereMesh(0.8f, 32, 24);
  bigger.colors.assign(bigger.positions.size(), Color(0.0f, 0.0f, 1.0f));
  mesh.SetData(std::move(bigger));
  Draw();
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {0, 0, 255});
  // The box data is still intact here because Add received a copy.
  mesh.SetData(data);
  Draw();
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {0, 255, 0});
}

TEST_F(GlRendererTest, OverlayDrawsOnTopWithAlphaAndTextures) {
  Add(BoxMesh(Vec3(10.0f, 10.0f, 0.1f)), Unlit(Color(1.0f, 0.0f, 0.0f)), Vec3(0, 0, 4));
  ImageData green{.width = 2, .height = 2, .rgba = std::vector<std::uint8_t>(16, 255)};
  // Clears the red byte of each of the four pixels; the next line clears the blue ones, leaving
  // opaque green.
  for (int i = 0; i < 4; ++i) green.rgba[static_cast<std::size_t>(i) * 4] = 0;
  green.rgba[2] = green.rgba[6] = green.rgba[10] = green.rgba[14] = 0;
  DrawList2D overlay;
  // Appends a rectangle as four vertices and two triangles. The indices are offset by the vertices
  // already present, so the second quad uses 4, 5, 6 and 4, 6, 7.
  auto quad = [&](float x0, float y0, float x1, float y1, const Color& c) {
    const auto base = static_cast<std::uint32_t>(overlay.vertices.size());
    overlay.vertices.push_back({{x0, y0}, {0, 0}, c});
    overlay.vertices.push_back({{x1, y0}, {1, 0}, c});
    overlay.vertices.push_back({{x1, y1}, {1, 1}, c});
    overlay.vertices.push_back({{x0, y1}, {0, 1}, c});
    overlay.indices.insert(overlay.indices.end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  // Left half: half-transparent blue, untextured. Bottom right quarter: the green texture.
  quad(0, 0, WIDTH / 2.0f, HEIGHT, Color(0.0f, 0.0f, 1.0f, 0.5f));
  quad(WIDTH / 2.0f, HEIGHT / 2.0f, WIDTH, HEIGHT, Color::White());
  // Each batch holds a texture, its first index and its index count; a null texture means plain
  // vertex colour. The list points at green, which therefore has to outlive the draws.
  overlay.batches = {{nullptr, 0, 6}, {&green, 6, 6}};
  Draw(&overlay);
  ExpectNear(At(WIDTH / 4, HEIGHT / 4), {128, 0, 128}, 4);
  ExpectNear(At(WIDTH * 3 / 4, HEIGHT / 4), {255, 0, 0});
  ExpectNear(At(WIDTH * 3 / 4, HEIGHT * 3 / 4), {0, 255, 0});

  // New pixels with a new version reach the screen; the old texture is not kept.
  for (int i = 0; i < 4; ++i) {
    green.rgba[static_cast<std::size_t>(i) * 4] = 255;
    green.rgba[static_cast<std::size_t>(i) * 4 + 1] = 255;
  }
  // The batch still points at the same image of the same size, so the raised version is what marks
  // the pixels as new.
  ++green.version;
  Draw(&overlay);
  ExpectNear(At(WIDTH * 3 / 4, HEIGHT * 3 / 4), {255, 255, 0});
  // One draw for each batch.
  EXPECT_EQ(renderer->Stats().overlayDraws, 2u);
}

TEST_F(GlRendererTest, BrokenIndicesAreNeverReadPastTheVertices) {
  MeshData broken = BoxMesh(Vec3(1.0f));
  // Spoils one corner of the box's first triangle with an index far beyond its vertices.
  broken.subMeshes[0][0] = 100000;
  Add(broken, Unlit(Color(1.0f, 0.0f, 0.0f)), Vec3(0, 0, 5));
  DrawList2D overlay;
  overlay.vertices.resize(3);
  overlay.indices = {0, 1, 70000};
  // The first batch contains the bad index 70000; the second starts at index 2 and asks for nine
  // when only one is left.
  overlay.batches = {{nullptr, 0, 3}, {nullptr, 2, 9}};
  Draw(&overlay);
  // The rest of the box still shows.
  ExpectNear(At(WIDTH / 2, HEIGHT / 2), {255, 0, 0});
}

TEST_F(GlRendererTest, ParticlesShowAsSoftBillboards) {
  Object& o = scene.CreateObject("sparks");
  o.GetTransform().SetPosition(Vec3(0, 0, 4));
  // With no automatic start, no speed and no spread, the one particle emitted by hand stays at the
  // object's position, in the middle of the view. Its ten-second life far outlasts the frames
  // drawn here.
  ParticleSystemDesc desc{.playOnAwake = false,
                          .startLifetime = 10.0f,
                          .startSpeed = 0.0f,
                          .startSize = 2.0f,
                          .shapeRadius = 0.0f};
  desc.colorOverLife = Gradient::Between(Color(1, 1, 0), Color(1, 1, 0));
  auto& sparks = o.AddComponent<ParticleSystem>(desc);
  scene.Frame(1.0 / 60.0);
  sparks.Emit(1);
  Draw();
  const Rgb centre = At(WIDTH / 2, HEIGHT / 2);
  // The limit is below 255 to leave room for the billboard's softness.
  EXPECT_GT(centre.r, 200);
  EXPECT_GT(centre.g, 200);
  EXPECT_EQ(renderer->Stats().particleDraws, 1u);
}

TEST_F(GlRendererTest, ResizingKeepsDrawing) {
  Add(BoxMesh(Vec3(1.0f)), Unlit(Color(1.0f, 0.0f, 0.0f)), Vec3(0, 0, 5));
  // Drawn without the Draw and At helpers, because At assumes rows of WIDTH pixels.
  renderer->SetTargetSize(30, 20);
  scene.Frame(1.0 / 60.0);
  renderer->Render(scene, nullptr);
  ASSERT_TRUE(renderer->ReadPixels(image));
  EXPECT_EQ(image.width, 30);
  EXPECT_EQ(image.height, 20);
  // Pixel (15, 10) in a picture 30 wide, so its red byte is at 1260.
  const std::size_t centre = (10u * 30u + 15u) * 4u;
  EXPECT_GT(image.rgba[centre], 240);
  // Rendering also passes the new size on to the scene, where cameras read it.
  EXPECT_EQ(RenderWorld::Of(scene).ScreenSize(), Vec2(30, 20));
}

}  // namespace
}  // namespace platform
