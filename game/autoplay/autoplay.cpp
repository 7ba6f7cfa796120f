#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>

#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "game/ui/start_fail_panels.h"
#include "platform/app/headless_loop.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

// Game seconds the bot plays on after the win: the win screen stores its award and the coins still
// in flight land before the quit hooks run.
constexpr double AFTER_WIN_SECONDS = 3.0;

bool OnTheFinishRun() {
  const Player* player = Player::Default();
  return player && player->IsFinishMode() && !player->IsWin();
}

// The bot's hands: taps the start button once the start screen is up, then holds a finger on
// the in-run screen and sways it from side to side, so the body bends as a player's would. On the
// finish it lifts the finger and never jumps: it pays each step with its height, so it climbs as
// far as what it picked up on the road carries it (a careful player's jumps climb higher).
class AutoplayInput final : public platform::InputSource {
 public:
  explicit AutoplayInput(platform::Scene& scene) : _scene(scene) {}

  platform::InputFrame FrameAt(double gameSeconds) override {
    platform::InputFrame frame;
    UIManager* ui = UIManager::Default();
    const bool playing = ui && ui->CurentState() == UIManager::State::Process;
    if (!playing) _playingSince = -1.0;
    if (playing && _playingSince < 0.0) _playingSince = gameSeconds;
    if (playing && OnTheFinishRun()) return FinishRun(frame);
    if (playing || _holding) return Sway(frame, gameSeconds, playing);
    // Give the screens a moment to settle, as a player's eyes would.
    if (!ui || ui->CurentState() != UIManager::State::Start || gameSeconds < 0.5) return frame;
    if (const auto position = StartButtonPosition(_scene)) {
      frame.pointer = platform::PointerState::Tap(*position);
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

  platform::InputFrame& FinishRun(platform::InputFrame& frame) {
    if (_holding) {
      // Steering is over: lift the finger, so the next touch is a tap.
      frame.pointer = {.present = true,
                       .down = false,
                       .wentDown = false,
                       .wentUp = true,
                       .position = _lastPosition,
                       .delta = platform::Vec2(0.0f)};
      _holding = false;
    }
    return frame;
  }

  platform::Scene& _scene;
  double _playingSince = -1.0;
  bool _holding = false;
  platform::Vec2 _lastPosition{0.0f};
};

bool LevelOver() {
  const UIManager* ui = UIManager::Default();
  return ui && (ui->CurentState() == UIManager::State::Win ||
                ui->CurentState() == UIManager::State::Fail);
}

// Counts the pickups of the run's runner: one coin each.
class CoinCounter {
 public:
  ~CoinCounter() { Detach(); }

  // Follows the current runner (a new level makes a new one).
  void Follow() {
    Player* player = Player::Default();
    if (player == _player.Get() && _subscribed) return;
    Detach();
    _player = player;
    if (!player) return;
    _subscription = player->onPickup.Subscribe([this](const platform::Vec3&) { ++_coins; });
    _subscribed = true;
  }
  int Coins() const { return _coins; }

 private:
  void Detach() {
    if (Player* player = _player.Get(); player && _subscribed) {
      player->onPickup.Unsubscribe(_subscription);
    }
    _subscribed = false;
  }

  platform::Ref<Player> _player;
  platform::SubscriptionId _subscription{};
  bool _subscribed = false;
  int _coins = 0;
};

AutoplayReport ReportNow() {
  AutoplayReport report;
  if (const LevelManager* levels = LevelManager::Default()) {
    report.level = levels->CurrentLevelIndex;
  }
  const Player* player = Player::Default();
  if (player) report.height = player->height;
  const UIManager* ui = UIManager::Default();
  if (ui && ui->CurentState() == UIManager::State::Win) {
    report.result = "win";
    // Stage numbers are the labels' "x1"…"x10": one more than the index.
    if (player) report.stage = player->WinStage() + 1;
  } else if (ui && ui->CurentState() == UIManager::State::Fail) {
    report.result = "fail";
  } else if (player && player->IsFinishMode()) {
    report.result = "finish";
  }
  return report;
}

}  // namespace

std::optional<platform::Vec2> StartButtonPosition(const platform::Scene& scene) {
  for (platform::Transform* root : scene.RootTransforms()) {
    auto* panel = root->Owner().GetComponentInChildren<StartPanel>();
    if (!panel || !panel->ButtonStart()) continue;
    auto* rect = panel->ButtonStart()->Owner().GetComponent<platform::RectTransform>();
    if (rect) return rect->ScreenPosition();
  }
  return std::nullopt;
}

std::string AutoplayReport::SummaryLine() const {
  return fmt::format("level={} height={:.2f} coins={} stage={} result={}", level, height, coins,
                     stage, result);
}

AutoplayReport RunAutoplay(platform::Scene& scene, const AutoplayDesc& desc) {
  scene.System<platform::Canvas>().SetScreenSize(desc.screenSize);
  if (!desc.keepSceneInput) {
    scene.System<platform::Input>().SetSource(std::make_unique<AutoplayInput>(scene));
  }
  CoinCounter coins;
  // The state, height and stage are those of the moment the level ended, not of the frames
  // played after it.
  AutoplayReport report;
  double overAt = -1.0;
  const platform::Clock& clock = scene.GetClock();
  platform::RunHeadless(scene, {.seconds = desc.seconds + AFTER_WIN_SECONDS,
                                .frameSeconds = desc.frameSeconds,
                                .keepRunning = [&] {
                                  if (desc.betweenFrames) desc.betweenFrames();
                                  coins.Follow();
                                  if (overAt < 0.0 && LevelOver()) {
                                    overAt = clock.TimeAsDouble();
                                    report = ReportNow();
                                  }
                                  if (overAt < 0.0) return clock.TimeAsDouble() < desc.seconds;
                                  return report.result == "win" &&
                                         clock.TimeAsDouble() < overAt + AFTER_WIN_SECONDS;
                                }});
  if (overAt < 0.0) report = ReportNow();
  report.coins = coins.Coins();
  return report;
}

}  // namespace game
