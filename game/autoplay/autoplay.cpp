#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include <cmath>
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

// The bot's hands: taps the start button once the start screen is up, then holds a finger on
// the in-run screen and sways it from side to side, so the body bends as a player's would.
class AutoplayInput final : public platform::InputSource {
 public:
  explicit AutoplayInput(platform::Scene& scene) : _scene(scene) {}

  platform::InputFrame FrameAt(double gameSeconds) override {
    platform::InputFrame frame;
    UIManager* ui = UIManager::Default();
    const bool playing = ui && ui->CurentState() == UIManager::State::Process;
    if (!playing) _playingSince = -1.0;
    if (playing && _playingSince < 0.0) _playingSince = gameSeconds;
    if (playing || _holding) return Sway(frame, gameSeconds, playing);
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
  static constexpr double SWAY_AFTER = 0.5;   // s into the run: the screen has faded in
  static constexpr float SWAY_WIDTH = 0.12f;  // of the screen's width, either side
  static constexpr float SWAY_RADIANS_PER_SECOND = 1.7f;

  platform::InputFrame& Sway(platform::InputFrame& frame, double gameSeconds, bool playing) {
    const platform::Vec2 screen = _scene.System<platform::Canvas>().ScreenSize();
    const float phase =
        static_cast<float>(playing ? gameSeconds - _playingSince - SWAY_AFTER : 0.0);
    const platform::Vec2 position{
        screen.x * (0.5f + SWAY_WIDTH * std::sin(phase * SWAY_RADIANS_PER_SECOND)),
        screen.y * 0.6f};
    const bool hold = playing && gameSeconds - _playingSince >= SWAY_AFTER;
    if (!hold && !_holding) return frame;
    frame.pointer = {.present = true,
                     .down = hold,
                     .wentDown = hold && !_holding,
                     .wentUp = !hold && _holding,
                     .position = hold ? position : _lastPosition,
                     .delta = hold && _holding ? position - _lastPosition : platform::Vec2(0.0f)};
    _holding = hold;
    _lastPosition = frame.pointer.position;
    return frame;
  }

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
  double _playingSince = -1.0;
  bool _holding = false;
  platform::Vec2 _lastPosition{0.0f};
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
  if (!desc.keepSceneInput) {
    scene.System<platform::Input>().SetSource(std::make_unique<AutoplayInput>(scene));
  }
  platform::RunHeadless(
      scene, {.seconds = desc.seconds, .frameSeconds = desc.frameSeconds, .keepRunning = [&desc] {
                if (desc.betweenFrames) desc.betweenFrames();
                return !LevelOver();
              }});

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
