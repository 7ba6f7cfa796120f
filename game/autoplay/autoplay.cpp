/*
 * Plays a level without a window and sums up how it went. RunAutoplay hands the scene's input to
 * BotHands and does its watching in the callback that the headless loop asks whether to go on:
 * there it notes coins, barrier costs, the height brought to the ramp and the end of the level.
 * RunResultWatcher gives the same summary line for runs played by other hands, by spotting the
 * frame in which the UI turns to Win or Fail. Both ask for the current runner and UI at each call,
 * since a new level makes a new runner.
 */
#include "game/autoplay/autoplay.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "game/autoplay/bot_hands.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "game/obstacles/barrier.h"
#include "game/runner/player.h"
#include "game/ui/start_fail_panels.h"
#include "platform/app/headless_loop.h"
#include "platform/core/life.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {
namespace {

bool LevelOver() {
  const UIManager* ui = UIManager::Default();
  return ui && (ui->CurentState() == UIManager::State::Win ||
                ui->CurentState() == UIManager::State::Fail);
}

// What each barrier cost the body: the height a frame lost goes to the barrier that hit it in
// that frame. Cuts on the finish ramp are the ramp's, not a barrier's.
class BarrierCosts : private platform::Tracked {
 public:
  // Counts just the barriers found under the scene's roots at this moment, so the level has to be
  // in the scene before the counter is made.
  explicit BarrierCosts(platform::Scene& scene) {
    std::vector<Barrier*> barriers;
    for (platform::Transform* root : scene.RootTransforms()) {
      root->Owner().GetComponentsInChildren<Barrier>(barriers);
    }
    _costs.reserve(barriers.size());
    for (Barrier* barrier : barriers) {
      Cost& cost = _costs.emplace_back();
      // Its object and the ones above it, so the place can be found in the level file even when
      // the barrier sits inside a template.
      for (const platform::Object* o = &barrier->Owner(); o; o = o->Parent()) {
        // Built from the barrier upwards, so its own name comes first and the root's last.
        if (!cost.name.empty()) cost.name += '/';
        cost.name += o->Name();
      }
    }
    // Held by this counter: a barrier that outlives it calls no more.
    for (std::size_t i = 0; i < _costs.size(); ++i) {
      // The handler keeps an index into _costs and the counter's own address, which is why the
      // counter can't be copied.
      barriers[i]->onCollision.Subscribe(*this, [this, i] {
        ++_costs[i].hits;
        _lastHit = static_cast<int>(i);
      });
    }
  }
  BarrierCosts(const BarrierCosts&) = delete;
  BarrierCosts& operator=(const BarrierCosts&) = delete;

  // Compares the height with that of the call before, so it has to run once per frame. With a hit
  // on barrier 2 and a height going from 5.0 to 4.6, barrier 2 is charged 0.4. When two barriers
  // hit in one frame, the later one takes the whole loss.
  void BetweenFrames() {
    const Player* player = Player::Default();
    if (!player) return;
    const float height = player->height;
    if (_lastHit >= 0 && !player->IsFinishMode() && height < _height) {
      _costs[static_cast<std::size_t>(_lastHit)].heightLost += _height - height;
    }
    // Forgets the hit, so that a loss in a later frame isn't charged to this barrier.
    _lastHit = -1;
    _height = height;
  }
  void Report(AutoplayReport& report) const {
    const Cost* tightest = nullptr;
    for (const Cost& cost : _costs) {
      if (cost.hits == 0) continue;
      // The greatest loss wins, and more hits break a tie. A barrier that was hit but cost no
      // height can still be named when no other cost more.
      if (!tightest || cost.heightLost > tightest->heightLost ||
          (cost.heightLost == tightest->heightLost && cost.hits > tightest->hits)) {
        tightest = &cost;
      }
    }
    if (!tightest) return;
    report.tightestObstacle = tightest->name;
    report.tightestHeightLost = tightest->heightLost;
    report.tightestHits = tightest->hits;
  }

 private:
  struct Cost {
    std::string name;
    int hits = 0;
    float heightLost = 0.0f;
  };
  std::vector<Cost> _costs;
  int _lastHit = -1;
  float _height = 0.0f;
};

// Counts the pickups of the run's runner: one coin each.
class CoinCounter : private platform::Tracked {
 public:
  CoinCounter() = default;
  CoinCounter(const CoinCounter&) = delete;
  CoinCounter& operator=(const CoinCounter&) = delete;

  // Follows the current runner (a new level makes a new one).
  void Follow() {
    Player* player = Player::Default();
    if (player == _player.Get()) return;
    // Unsubscribes first, so a former runner that is still around adds no more coins. The count
    // itself carries over until Reset.
    if (Player* previous = _player.Get()) previous->onPickup.UnsubscribeAll(*this);
    _player = player;
    if (player) player->onPickup.Subscribe(*this, [this](const platform::Vec3&) { ++_coins; });
  }
  int Coins() const { return _coins; }
  void Reset() { _coins = 0; }

 private:
  platform::Ref<Player> _player;
  int _coins = 0;
};

// Reads level, height, stage and result as they are now, and leaves coins, finish height and
// barrier costs to the caller. The result stays "timeout" when the level is neither won, lost nor
// on the ramp.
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

struct RunResultWatcher::Watch {
  CoinCounter coins;
  bool over = false;
};

RunResultWatcher::RunResultWatcher() : _watch(std::make_unique<Watch>()) {}
// Defined here, where Watch is a complete type, because the unique_ptr has to be able to delete
// it.
RunResultWatcher::~RunResultWatcher() = default;

// Reports on the change from not over to over. For the states Process, Win, Win, Start it returns
// nothing, the line, nothing, nothing.
std::optional<std::string> RunResultWatcher::AfterFrame() {
  Watch& watch = *_watch;
  watch.coins.Follow();
  const UIManager* ui = UIManager::Default();
  // Every run starts from its start screen (a restart, the next level, another try).
  if (ui && ui->CurentState() == UIManager::State::Start) watch.coins.Reset();
  const bool over = LevelOver();
  if (over == watch.over) return std::nullopt;
  watch.over = over;
  if (!over) {
    watch.coins.Reset();
    return std::nullopt;
  }
  AutoplayReport report = ReportNow();
  report.coins = watch.coins.Coins();
  return report.SummaryLine();
}

// Takes the first root whose start panel has a button with a rect, and passes over roots that lack
// any of these.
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
  // The bot works out its taps and drags in pixels of this size.
  scene.System<platform::Canvas>().SetScreenSize(desc.screenSize);
  if (!desc.keepSceneInput) {
    scene.System<platform::Input>().SetSource(std::make_unique<BotHands>(
        scene, BotSkill{.skill = desc.botSkill, .seed = desc.botSeed, .handsOff = desc.handsOff}));
  }
  CoinCounter coins;
  BarrierCosts costs(scene);
  float finishHeight = 0.0f;
  // The state, height and stage are those of the moment the level ended, not of the frames
  // played after it.
  AutoplayReport report;
  // Game time at which the level ended; negative while it is still being played.
  double overAt = -1.0;
  const platform::Clock& clock = scene.GetClock();
  // The loop's limit leaves room for a late win: with 300 s and 3 s after a win, a win at 299 s
  // plays on to 302 s. The callback below sets the tighter limits.
  platform::RunHeadless(scene, {.seconds = desc.seconds + desc.afterWinSeconds,
                                .frameSeconds = desc.frameSeconds,
                                .keepRunning = [&] {
                                  if (desc.betweenFrames) desc.betweenFrames();
                                  coins.Follow();
                                  costs.BetweenFrames();
                                  // A finishHeight of 0 means not noted yet, so the height of the
                                  // first frame seen on the ramp is kept and later cuts there
                                  // don't change it.
                                  if (const Player* player = Player::Default();
                                      player && player->IsFinishMode() && finishHeight == 0.0f) {
                                    finishHeight = player->height;
                                  }
                                  if (overAt < 0.0 && LevelOver()) {
                                    overAt = clock.TimeAsDouble();
                                    report = ReportNow();
                                  }
                                  if (overAt < 0.0) return clock.TimeAsDouble() < desc.seconds;
                                  // A lost level stops at once; a won one runs on for
                                  // afterWinSeconds.
                                  return report.result == "win" &&
                                         clock.TimeAsDouble() < overAt + desc.afterWinSeconds;
                                }});
  // Time ran out first, so the report describes the last state reached.
  if (overAt < 0.0) report = ReportNow();
  // These totals were gathered outside the snapshot, which left them at their defaults.
  report.coins = coins.Coins();
  report.finishHeight = finishHeight;
  costs.Report(report);
  return report;
}

}  // namespace game
