#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/world_label.h"
#include "tests/support/found.h"

namespace game {
namespace {

// A "+1" floating in front of the camera on the shipped screens: the fail screen dims the game and
// the win screen shows the slime in its pose with the reward's stage, and no world label may draw
// over either; the in-run screen shows them.
TEST(WorldLabelsUnderScreens, TheFailAndWinScreensCoverThemAndTheyComeBackAfter) {
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                         .keepPrefsInMemory = true});
  ASSERT_TRUE(session) << "the game's content does not load";
  platform::Scene& scene = session->GetScene();
  platform::Canvas& canvas = scene.System<platform::Canvas>();
  canvas.SetScreenSize({540.0f, 960.0f});
  UIManager& ui = Found(UIManager::Default(), "the UI manager");
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) scene.Frame(1.0 / 60.0);
    canvas.DrawList();
  };
  frames(2);
  const platform::Camera& camera = Found(platform::Camera::Main(scene), "the main camera");
  platform::Object& sign = scene.CreateObject("Sign");
  sign.GetTransform().SetPosition(camera.GetTransform().Position() +
                                  camera.GetTransform().Forward() * 6.0f);
  auto& label = sign.AddComponent<platform::WorldLabel>();
  label.SetText("+1");
  label.SetFontSize(1.0f);

  ui.SetCurentState(UIManager::State::Process);
  frames(30);
  // Ours and the finish ramp's stage labels far ahead.
  const std::size_t inView = canvas.WorldLabelsDrawn();
  EXPECT_GT(inView, 1u);
  ui.SetCurentState(UIManager::State::Fail);
  frames(1);
  EXPECT_EQ(canvas.WorldLabelsDrawn(), 0u) << "a label shows through the fail screen";
  ui.SetCurentState(UIManager::State::Process);
  frames(1);
  EXPECT_EQ(canvas.WorldLabelsDrawn(), inView) << "the fail screen kept them hidden";
  ui.SetCurentState(UIManager::State::Win);
  frames(1);
  EXPECT_EQ(canvas.WorldLabelsDrawn(), 0u) << "a label draws over the win screen";
  ui.SetCurentState(UIManager::State::Process);
  frames(1);
  EXPECT_EQ(canvas.WorldLabelsDrawn(), inView) << "the win screen kept them hidden";
}

}  // namespace
}  // namespace game
