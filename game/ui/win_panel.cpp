/*
 * Pays out a win and plays its count-up. Showing the panel fixes the run's coins and the stage,
 * stores their product as the award at once, and starts a routine that only acts it out: the level
 * money climbs stage by stage, coins carry it to the total, and the next button fades in. The
 * routine reads _stage, _multMoney and _totalMoneyBefore as it goes, so they are set before it
 * starts. _showing numbers the showings, which keeps a coin of an earlier one off the current
 * labels.
 */
#include "game/ui/win_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/panel.h"
#include "game/core/ui_manager.h"
#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "game/ui/money_animation.h"
#include "game/ui/process_panel.h"
#include "game/ui/screen_texts.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace game {

namespace {

// Amounts are worked out in 64 bits and cut to the int range here: 2,000,000,000 coins at x2 give
// 2,147,483,647 instead of overflowing.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

}  // namespace

void WinPanel::OnCreate() {
  if (Panel* panel = GetComponent<Panel>()) {
    panel->onPanelShow.Subscribe(*this, [this] { HandleOnPanelShow(); });
  }
  // Found now as well: the hidden panel's first frame comes only once it is first shown.
  FindMoneyAnim();
}

void WinPanel::OnFirstFrame() {
  if (_buttonNext) _buttonNext->onClick.Subscribe(*this, [this] { HandleOnButtonNext(); });
  FindMoneyAnim();
}

void WinPanel::FindMoneyAnim() {
  _moneyAnim = GetComponent<MoneyAnimation>();
  if (!_moneyAnim) _moneyAnim = GetComponentInChildren<MoneyAnimation>(true);
}

int WinPanel::StageOfWin() const {
  const Player* runner = Player::Default();
  // Stages count from 0 and the multiplier from 1, so a win on stage 2 pays x3.
  if (runner && runner->IsWin()) return runner->WinStage() + 1;
  // Shown without a win of the runner (a designer trying the screen): the stage under it now.
  if (const Finish* finish = Finish::Default()) return finish->GetCurentStage() + 1;
  platform::LogWarning("ui.win_stage", "{}: no runner has won and no finish exists; paying x1",
                       Owner().Name());
  return 1;
}

void WinPanel::HandleOnPanelShow() {
  ++_showing;
  _awaitingNext = true;
  const ProcessPanel* runScreen = ProcessPanel::Default();
  if (!runScreen) {
    platform::LogError("ui.win_money", "{}: there is no in-run screen to read the run's coins from",
                       Owner().Name());
  }
  // Coins still in the air land on the balance but are not multiplied.
  _money = std::max(runScreen ? runScreen->Money() : 0, 0);
  _stage = StageOfWin();

  // Stored now, once per showing, before anything can interrupt the count-up; the prefs write it
  // at the end of this frame.
  platform::Prefs& prefs = GetScene().System<platform::Prefs>();
  // Read before the award is added: the landing coins count the total up from this old balance.
  _totalMoneyBefore = MoneyManager::GetMoney(prefs);
  _multMoney = ClampToInt(std::int64_t{_money} * _stage);
  if (_multMoney > 0) MoneyManager::AddMoney(prefs, _multMoney);

  // A count-up still running from an earlier showing would write over this one's labels.
  if (_countUp != 0) StopRoutine(_countUp);
  // The routine sets _countUp back to 0 as its last step, so a nonzero value here marks a count-up
  // that has not reached its end.
  _countUp = StartRoutine(PlayMoneyAnim(_money));

  if (_title) {
    if (const LevelManager* levels = LevelManager::Default()) {
      _title->SetText(fmt::format("Level {} passed!", levels->CurrentLevelCount()));
    }
  }
  if (_buttonNext) {
    // Picture and caption are hidden apart, by colour and by group alpha; FadeInButtonNext brings
    // both back when the count-up is over.
    if (auto* image = _buttonNext->GetComponent<platform::Image>()) {
      image->SetColor(platform::Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    if (auto* group = _buttonNext->GetComponent<platform::CanvasGroup>()) group->SetAlpha(0.0f);
  }
}

void WinPanel::HandleOnButtonNext() {
  // One press per showing: a second click must not call NextLevel again.
  if (!_awaitingNext) return;
  _awaitingNext = false;
  if (LevelManager* levels = LevelManager::Default()) levels->NextLevel();
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Start);
}

// Takes 64 bits so that callers can multiply without overflow. A null label is skipped.
void WinPanel::SetMoneyLabel(platform::Label* label, std::int64_t amount) {
  MoneyTextBuffer text;
  if (label) label->SetText(MoneyText(ClampToInt(amount), text));
}

platform::Routine WinPanel::PlayMoneyAnim(int money) {
  co_await platform::Wait{FILL_DELAY};
  SetMoneyLabel(_levelMoney.Get(), money);
  if (_multiplyMoney) {
    char text[16];
    const auto written = fmt::format_to_n(text, sizeof text, "x{}", _stage);
    _multiplyMoney->SetText({text, static_cast<std::size_t>(written.out - text)});
  }
  SetMoneyLabel(_totalMoney.Get(), _totalMoneyBefore);
  co_await platform::Wait{STEPS_DELAY};

  // With 7 coins on a x3 stage the label steps through 7, 14 and 21, with one pulse for each.
  for (int i = 1; i <= _stage; ++i) {
    PulseLevelMoney();
    SetMoneyLabel(_levelMoney.Get(), std::int64_t{money} * i);
    co_await platform::Wait{STEP_SECONDS};
  }

  // At most MAX_COINS coins fly, each worth a whole number. If the limit were 10, an award of 25
  // would send 10 coins of 2: the level label runs 25, 23 and so on down to 7, then is set to 0
  // after the loop. The 5 left over by the division reaches the total with the last coin.
  const int animMoney = std::clamp(_multMoney, 0, MAX_COINS);
  const int step = animMoney > 0 ? _multMoney / animMoney : 0;
  for (int j = 0; j < animMoney; ++j) {
    SetMoneyLabel(_levelMoney.Get(), std::int64_t{_multMoney} - std::int64_t{step} * j);
    LaunchCoin(j, animMoney, step);
    // Sharing out the phase makes the launches take about the same time for few coins as for many.
    // With no coins the loop is not entered, so nothing divides by zero.
    co_await platform::Wait{COIN_PHASE_SECONDS / static_cast<float>(animMoney)};
  }

  SetMoneyLabel(_levelMoney.Get(), 0);
  FadeInButtonNext();
  _countUp = 0;
}

void WinPanel::PulseLevelMoney() {
  if (!_levelMoney) return;
  // The parent is scaled rather than the label, so whatever else sits under it pulses too.
  platform::Transform* pulsing = _levelMoney->GetTransform().Parent();
  if (!pulsing) return;
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // Two tweens, the second waiting for the first, rather than a sequence: a sequence's list of
  // tweens would take the heap in the middle of the count-up.
  tweens.ScaleTo(*pulsing, PULSE_SCALE, PULSE_HALF_SECONDS).SetTarget(*this);
  tweens.ScaleTo(*pulsing, 1.0f, PULSE_HALF_SECONDS).SetDelay(PULSE_HALF_SECONDS).SetTarget(*this);
}

void WinPanel::LaunchCoin(int index, int animMoney, int step) {
  MoneyAnimation* anim = _moneyAnim.Get();
  const platform::RectTransform* start = _coinsStart.Get();
  const bool last = index == animMoney - 1;
  // The callback can run long after this call. It carries the number of its showing and a Ref to
  // the panel, and does nothing if the panel is gone or has been shown again.
  const std::uint32_t showing = _showing;
  platform::Ref<WinPanel> self = this;
  // The award is stored already: a landing coin only moves the total on.
  std::function<void()> landed = [self, showing, last, index, step] {
    WinPanel* panel = self.Get();
    if (!panel || panel->_showing != showing) return;
    // The last coin shows the stored balance itself, which takes in the remainder that the even
    // steps leave out.
    if (last) {
      panel->SetMoneyLabel(panel->_totalMoney.Get(),
                           MoneyManager::GetMoney(panel->GetScene().System<platform::Prefs>()));
    } else {
      // With a step of 2, the coin of index 3 shows 6 more than the old balance.
      panel->SetMoneyLabel(panel->_totalMoney.Get(),
                           std::int64_t{panel->_totalMoneyBefore} + std::int64_t{step} * index);
    }
  };
  // Without an animator the coin lands at once, so the total still reaches the stored balance.
  if (!anim) {
    landed();
    return;
  }
  const platform::Vec2 from = start ? start->ScreenPosition() : platform::Vec2(0.0f);
  anim->PlayGemUpAnim(platform::Vec3(from, 0.0f), std::move(landed), false);
}

void WinPanel::FadeInButtonNext() {
  if (!_buttonNext) return;
  // Focus moves to the button only now, as it starts to appear.
  if (auto* canvas = GetScene().FindSystem<platform::Canvas>())
    canvas->SetFocusedButton(_buttonNext.Get());
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // The colour runs from the clear black set at the showing to opaque white, which leaves the
  // picture untinted.
  if (auto* image = _buttonNext->GetComponent<platform::Image>()) {
    tweens
        .ColorTo([image] { return image->GetColor(); },
                 [image](const platform::Color& color) { image->SetColor(color); },
                 platform::Color::White(), BUTTON_FADE_SECONDS)
        .SetTarget(*this)
        .SetLink(*image);
  }
  // The caption fades in with its button.
  if (auto* group = _buttonNext->GetComponent<platform::CanvasGroup>()) {
    tweens
        .FloatTo([group] { return group->Alpha(); },
                 [group](float alpha) { group->SetAlpha(alpha); }, 1.0f, BUTTON_FADE_SECONDS)
        .SetTarget(*this)
        .SetLink(*group);
  }
}

}  // namespace game
