#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include <memory>

#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "game/ui/start_fail_panels.h"
#include "platform/app/headless_loop.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

// The bot's hands: taps the start button once the start screen is up.
class AutoplayInput final : public platform::InputSource {
 public:
  explicit AutoplayInput(platform::Scene& scene) : _scene(scene) {}

  platform::InputFrame FrameAt(double gameSeconds) override {
    platform::InputFrame frame;
    UIManager* ui = UIManager::Default();
    // Give the screens a moment to settle, as a player's eyes would.
    if (!ui || ui->CurentState() != UIManager::State::Start || gameSeconds < 0.5) return frame;
    if (const auto position = StartButtonPosition()) {
      frame.pointer = {.present = true,
                       .down = false,
                       .wentDown = true,
                       .wentUp = true,
                       .position = *position,
                       .delta = platform::Vec2(0.0f)};
    }
    return frame;
  }

 private:
  std::optional<platform::Vec2> StartButtonPosition() const {
    for (platform::Transform* root : _scene.RootTransforms()) {
      auto* panel = root->Owner().GetComponentInChildren<StartPanel>();
      if (!panel || !panel->ButtonStart()) continue;
      auto* rect = panel->ButtonStart()->Owner().GetComponent<platform::RectTransform>();
      if (rect) return rect->ScreenPosition();
    }
    return std::nullopt;
  }

  platform::Scene& _scene;
};

bool LevelOver() {
  const UIManager* ui = UIManager::Default();
  const Player* player = Player::Default();
  if (ui &&
      (ui->CurentState() == UIManager::State::Win || ui->CurentState() == UIManager::State::Fail)) {
    return true;
  }
  // The finish run comes later: reaching the finish ends the run for now.
  return player && player->IsFinishMode();
}

}  // namespace

std::string AutoplayReport::SummaryLine() const {
  return fmt::format("level={} height={:.2f} coins={} stage={} result={}", level, height, coins,
                     stage, result);
}

AutoplayReport RunAutoplay(platform::Scene& scene, const AutoplayDesc& desc) {
  scene.System<platform::Canvas>().SetScreenSize(desc.screenSize);
  scene.System<platform::Input>().SetSource(std::make_unique<AutoplayInput>(scene));
  platform::RunHeadless(scene, {.seconds = desc.seconds,
                                .frameSeconds = desc.frameSeconds,
                                .keepRunning = [] { return !LevelOver(); }});

  AutoplayReport report;
  if (const LevelManager* levels = LevelManager::Default())
    report.level = levels->CurrentLevelIndex;
  const Player* player = Player::Default();
  if (player) report.height = player->height;
  const UIManager* ui = UIManager::Default();
  if (ui && ui->CurentState() == UIManager::State::Win) {
    report.result = "win";
  } else if (ui && ui->CurentState() == UIManager::State::Fail) {
    report.result = "fail";
  } else if (player && player->IsFinishMode()) {
    report.result = "finish";
  }
  return report;
}

}  // namespace game
