/*
 * Keeps the in-run screen in step with the run. Showing the panel zeroes the run's coin count,
 * redraws the labels and subscribes to the current runner, whose pickups start coin flights and
 * whose finish and win events switch the tutorial. A coin counts when the animator reports its
 * flight completed, not when it is picked up; it then goes to both the run's count and the stored
 * balance.
 */
#include "game/ui/process_panel.h"

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/panel.h"
#include "game/runner/player.h"
#include "game/ui/money_animation.h"
#include "game/ui/screen_texts.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

constexpr float TUTORIAL_SECONDS = 0.5f;
constexpr float TUTORIAL_SMALL = 0.5f;
constexpr float TUTORIAL_PULSE = 1.1f;

}  // namespace

void ProcessPanel::OnCreate() {
  _default = this;
  _moneyAnim = GetComponent<MoneyAnimation>();
  if (!_moneyAnim) _moneyAnim = GetComponentInChildren<MoneyAnimation>(true);
  if (Panel* panel = GetComponent<Panel>()) {
    panel->onPanelShow.Subscribe(*this, [this] { HandleOnPanelShow(); });
  }
  if (MoneyAnimation* anim = _moneyAnim.Get()) {
    anim->onAnimCompleted.Subscribe(*this, [this] { HandleOnMoneyAnimCompleted(); });
  }
}

void ProcessPanel::HandleOnPanelShow() {
  _money = 0;
  RefreshMoneyText();
  if (_levelTitle) {
    if (LevelManager* levels = LevelManager::Default()) {
      _levelTitle->SetText(LevelTitleText(levels->CurrentLevelCount()));
    }
  }
  FollowRunner();
}

void ProcessPanel::FollowRunner() {
  Player* runner = Player::Default();
  // The same runner is skipped on a later showing, since a second set of subscriptions would count
  // each of its pickups twice.
  if (!runner || runner == _runner.Get()) return;
  _runner = runner;
  runner->onFinishModeBegan.Subscribe(*this, [this] { SwitchFinishTutorial(true); });
  runner->onWinBegan.Subscribe(*this, [this] { SwitchFinishTutorial(false); });
  runner->onPickup.Subscribe(*this, [this](const platform::Vec3& position) { AddCoin(position); });
}

void ProcessPanel::AddCoin(const platform::Vec3& position) {
  if (MoneyAnimation* anim = _moneyAnim.Get()) {
    anim->PlayGemUpAnim(position, {}, true);
  } else {
    // Without an animator the coin still counts.
    HandleOnMoneyAnimCompleted();
  }
}

void ProcessPanel::HandleOnMoneyAnimCompleted() {
  ++_money;
  // _money starts again from zero with each showing, while the balance in the prefs carries on;
  // the label shows the balance, and the win screen reads _money.
  MoneyManager::AddMoney(GetScene().System<platform::Prefs>(), 1);
  RefreshMoneyText();
}

void ProcessPanel::RefreshMoneyText() {
  if (_moneyText) {
    _moneyText->SetText(MoneyText(MoneyManager::GetMoney(GetScene().System<platform::Prefs>())));
  }
}

void ProcessPanel::SwitchFinishTutorial(bool arg) {
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // The tweens of an earlier call, its endless pulse included, have this component as target. They
  // must go first, or they would write the same alpha and scale as the new ones.
  tweens.KillTweensOf(*this);
  platform::CanvasGroup* group = _finishTutorial.Get();
  if (!group) return;
  platform::Transform& overlay = group->GetTransform();
  // The start values are set outright, so the fade out begins at full size and opacity even if the
  // pop in was only half done.
  overlay.SetLocalScale(platform::Vec3(arg ? TUTORIAL_SMALL : 1.0f));
  group->SetAlpha(arg ? 0.0f : 1.0f);

  tweens
      .FloatTo([group] { return group->Alpha(); }, [group](float alpha) { group->SetAlpha(alpha); },
               arg ? 1.0f : 0.0f, TUTORIAL_SECONDS)
      .SetTarget(*this)
      .SetLink(*group);
  tweens.ScaleTo(overlay, arg ? 1.0f : TUTORIAL_SMALL, TUTORIAL_SECONDS)
      .SetEase(arg ? platform::EaseType::OutBack : platform::EaseType::InBack)
      .SetTarget(*this);
  if (arg) {
    // The pulse takes over as the pop ends. It is made now and waits, rather than being made when
    // the pop completes, so that no frame of the finish allocates; it reads its start scale when
    // its wait is over.
    tweens.ScaleTo(overlay, TUTORIAL_PULSE, TUTORIAL_SECONDS)
        .SetDelay(TUTORIAL_SECONDS)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetTarget(*this);
  }
}

}  // namespace game
