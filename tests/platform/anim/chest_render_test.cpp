/*
 * Renders a chest from the repository's content with the GL renderer and finds out from the pixels
 * whether its lid rises. SetUp makes the context, renderer, camera and sun; Draw advances the
 * scene and reads the picture into _image; TopmostGoldRow scans that picture for the highest gold
 * pixel. The test compares this row before and after the Open state has played. Without an
 * off-screen context it is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/png.h"
#include "platform/render/render_types.h"
#include "platform/render/render_world.h"
#include "tests/support/found.h"

namespace platform {
namespace {

constexpr int SIZE = 480;

// The game's own chest, drawn off-screen from the front, closed and then opened by its state.
// With SLIMELINE_CHEST_PNG set, the opened picture is written there (docs/chest-open.png).
class ChestRenderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    _context = OffscreenContext::Create(error);
    if (!_context) GTEST_SKIP() << "no off-screen GL context: " << error;
    _renderer = CreateGlRenderer({.width = SIZE, .height = SIZE, .samples = 4}, error);
    ASSERT_NE(_renderer, nullptr) << error;
    RegisterRenderTypes(_registry);
    RegisterAnimTypes(_registry);
    // Fog would blend its colour into the pixels that TopmostGoldRow judges by their channels.
    RenderWorld::Of(_scene).Fog().enabled = false;

    Object& camera = _scene.CreateObject("Camera");
    camera.SetTag(RenderWorld::MAIN_CAMERA_TAG);
    camera.AddComponent<Camera>().SetFieldOfView(40.0f);
    camera.GetTransform().SetPosition(Vec3(1.6f, 2.0f, -3.4f));
    camera.GetTransform().SetRotation(
        LookRotation(Vec3(0.0f, 0.75f, 0.0f) - camera.GetTransform().Position()));
    Object& sun = _scene.CreateObject("Sun");
    sun.GetTransform().SetRotation(LookRotation(Vec3(0.4f, -0.8f, 0.5f)));
    sun.AddComponent<Light>().shadowStrength = 0.6f;
  }
  void TearDown() override {
    EXPECT_FALSE(_log.Has("render.gl.error"));
    // The renderer goes first, because releasing GL objects needs the context they were made in.
    _renderer.reset();
    _context.reset();
  }

  // Scene frames are stepped without drawing and the last state is rendered once. The returned
  // reference is to _image, which the next call overwrites, so measure a picture before drawing
  // another.
  const ImageData& Draw(int frames) {
    for (int i = 0; i < frames; ++i) _scene.Frame(1.0 / 60.0);
    _renderer->Render(_scene, nullptr);
    EXPECT_TRUE(_renderer->ReadPixels(_image));
    return _image;
  }
  // The first row from the top with a gold pixel (bright, warm, little blue), or SIZE.
  int TopmostGoldRow() const {
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * SIZE + x) * 4;
        const int r = _image.rgba[i], g = _image.rgba[i + 1], b = _image.rgba[i + 2];
        // (200, 150, 60) passes: 200 > 60 + 90 and 150 > 60 + 30. White or grey fails, as its red
        // does not exceed its blue.
        if (r > 150 && g > 70 && r > b + 90 && g > b + 30) return y;
      }
    }
    return SIZE;
  }

  LogCapture _log;
  std::unique_ptr<OffscreenContext> _context;
  std::unique_ptr<Renderer> _renderer;
  Registry _registry;
  AssetStore _store{ContentPaths(std::string(SLIMELINE_SOURCE_DIR) + "/content"), _registry};
  Scene _scene;
  ImageData _image;
};

TEST_F(ChestRenderTest, OpeningRaisesTheGoldLidAboveTheClosedChest) {
  ErrorList errors;
  const Template* chest = _store.LoadTemplate("templates/chest", errors);
  ASSERT_NE(chest, nullptr) << errors.ToString();
  Object& root = Instantiate(*chest, _scene);

  Draw(2);
  const int closedTop = TopmostGoldRow();
  ASSERT_LT(closedTop, SIZE) << "no gold in the picture of the closed chest";

  Found(root.GetComponent<Animator>(), "the chest's animator").Play("Base Layer.Open");
  Draw(60);
  const int openTop = TopmostGoldRow();
  // Rows count from the top, so higher means smaller: the gold has to climb more than 480 / 12 =
  // 40 rows. A picture with no gold gives SIZE and fails too.
  EXPECT_LT(openTop, closedTop - SIZE / 12) << "closed " << closedTop << ", open " << openTop;
  EXPECT_FALSE(_log.Has("anim.missing_target"));

  if (const char* path = std::getenv("SLIMELINE_CHEST_PNG")) {
    std::string error;
    EXPECT_TRUE(WritePng(path, _image, error)) << error;
  }
}

}  // namespace
}  // namespace platform
