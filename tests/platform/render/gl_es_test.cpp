// The browser draws through WebGL2, which is OpenGL ES 3.0. Mesa offers an ES 3 context too, so
// the browser's shaders and picture are checked here natively.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/png.h"
#include "platform/render/render_world.h"
#include "platform/ui/canvas.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

struct ShaderFormCase {
  std::string name;
  GlApi api;
  const gl_shaders::ProgramSource* program;
};

std::vector<ShaderFormCase> EveryProgramInBothForms() {
  std::vector<ShaderFormCase> cases;
  for (const auto& program : gl_shaders::PROGRAMS) {
    cases.push_back({std::string("Es_") + program.name, GlApi::ES_3_0, &program});
    cases.push_back({std::string("Desktop_") + program.name, GlApi::DESKTOP_3_3_CORE, &program});
  }
  return cases;
}

class ShaderForm : public testing::TestWithParam<ShaderFormCase> {};

TEST_P(ShaderForm, CompilesAndLinks) {
  std::string error;
  const auto context = OffscreenContext::Create(error, GetParam().api);
  if (!context) GTEST_SKIP() << "no off-screen GL context: " << error;
  const unsigned program = BuildGlProgram(*GetParam().program, error);
  EXPECT_NE(program, 0u) << error;
  DeleteGlProgram(program);
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderForm, testing::ValuesIn(EveryProgramInBothForms()),
                         named_cases::CaseName{});

constexpr int WIDTH = 180;
constexpr int HEIGHT = 320;

// One frame of `scene` through a fresh context of `api` and a renderer on it; empty when the
// machine has no such context.
ImageData DrawIn(GlApi api, Scene& scene, std::string& error) {
  const auto context = OffscreenContext::Create(error, api);
  if (!context) return {};
  const auto renderer = CreateGlRenderer({.width = WIDTH, .height = HEIGHT, .samples = 1}, error);
  if (!renderer) return {};
  renderer->Render(scene, &scene.System<Canvas>().DrawList());
  ImageData image;
  if (!renderer->ReadPixels(image)) error = "the frame does not read back";
  return image;
}

// Where the differences between two frames are kept, for a look when the test fails.
void KeepForALook(const ImageData& image, const std::string& name) {
  const char* dir = std::getenv("SLIMELINE_TEST_SHOTS");
  if (!dir) return;
  std::string error;
  WritePng(std::string(dir) + "/" + name, image, error);
}

TEST(GlEsFrame, AShippedLevelLooksTheSameAsOnTheDesktop) {
  SetConsoleLogging(false);
  const std::string source = SLIMELINE_SOURCE_DIR;
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
  SetConsoleLogging(true);
  ASSERT_TRUE(session) << "the game's content does not load";
  Scene& scene = session->GetScene();
  Found(game::LevelManager::Default(), "the level manager").SelectLevel(0, false);
  scene.Frame(1.0 / 60.0);
  Found(game::UIManager::Default(), "the UI manager")
      .SetCurentState(game::UIManager::State::Process);
  RenderWorld::Of(scene).SetScreenSize(WIDTH, HEIGHT);
  scene.System<Canvas>().SetScreenSize({static_cast<float>(WIDTH), static_cast<float>(HEIGHT)});
  // Far enough along the road for the runner, pickups, barriers, sky, shadows and the run's
  // screen to be in view.
  for (int i = 0; i < 90; ++i) scene.Frame(1.0 / 60.0);

  std::string error;
  const ImageData desktop = DrawIn(GlApi::DESKTOP_3_3_CORE, scene, error);
  if (desktop.rgba.empty()) GTEST_SKIP() << "no desktop GL frame: " << error;
  const ImageData es = DrawIn(GlApi::ES_3_0, scene, error);
  ASSERT_FALSE(es.rgba.empty()) << "no OpenGL ES frame: " << error;
  ASSERT_EQ(es.rgba.size(), desktop.rgba.size());
  KeepForALook(desktop, "es_frame_desktop.png");
  KeepForALook(es, "es_frame_es.png");

  // Precision may differ a little between the two forms; a shader that lost a light, a shadow
  // or a texture moves far more than this.
  constexpr int CLOSE = 6;
  std::size_t far = 0;
  long totalDifference = 0;
  for (std::size_t i = 0; i < desktop.rgba.size(); ++i) {
    const int difference = std::abs(int{desktop.rgba[i]} - int{es.rgba[i]});
    totalDifference += difference;
    if (difference > CLOSE) ++far;
  }
  const double meanDifference =
      static_cast<double>(totalDifference) / static_cast<double>(desktop.rgba.size());
  EXPECT_LT(meanDifference, 0.5);
  EXPECT_LT(static_cast<double>(far) / static_cast<double>(desktop.rgba.size()), 0.002)
      << far << " channel values differ by more than " << CLOSE;
}

}  // namespace
}  // namespace platform
