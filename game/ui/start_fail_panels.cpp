/*
 * Joins the start screen, the fail screen and the level label to the level, money and UI-state
 * managers. The start button moves the UI state to Process; the fail screen's button selects the
 * current level again and then sets Start. The labels are read afresh from the managers when the
 * start panel shows or, for the level label, when the state changes.
 */
#include "game/ui/start_fail_panels.h"

#include <fmt/format.h>

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/panel.h"
#include "game/core/ui_manager.h"
#include "game/ui/screen_texts.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"

namespace game {

void StartPanel::OnCreate() {
  if (Panel* panel = GetComponent<Panel>()) {
    panel->onPanelShow.Subscribe(*this, [this] { HandleOnPanelShow(); });
  }
}

void StartPanel::OnFirstFrame() {
  if (_buttonStart) _buttonStart->onClick.Subscribe(*this, [this] { HandleOnButtonStart(); });
  // The first Start state shows no panel: fill the labels once here.
  HandleOnPanelShow();
}

void StartPanel::HandleOnPanelShow() {
  // Focus is set at each showing, so that a controller's press lands on the start button.
  if (auto* canvas = GetScene().FindSystem<platform::Canvas>())
    canvas->SetFocusedButton(_buttonStart.Get());
  if (_money) {
    _money->SetText(MoneyText(MoneyManager::GetMoney(GetScene().System<platform::Prefs>())));
  }
  if (_levelTitle) {
    // Without a level manager the title keeps its old text.
    if (LevelManager* levels = LevelManager::Default()) {
      _levelTitle->SetText(LevelTitleText(levels->CurrentLevelCount()));
    }
  }
}

void StartPanel::HandleOnButtonStart() {
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Process);
}

void FailPanel::OnFirstFrame() {
  if (Panel* panel = GetComponent<Panel>()) {
    panel->onPanelShow.Subscribe(*this, [this] {
      if (auto* canvas = GetScene().FindSystem<platform::Canvas>()) {
        canvas->SetFocusedButton(_buttonRestart.Get());
      }
    });
  }
  if (_buttonRestart) {
    _buttonRestart->onClick.Subscribe(*this, [this] { HandleOnButtonRestart(); });
  }
}

void FailPanel::HandleOnButtonRestart() {
  if (LevelManager* levels = LevelManager::Default()) {
    // The level is selected before the state changes, so that whatever listens for the Start state
    // finds the level already chosen.
    levels->SelectLevel(levels->CurrentLevelIndex, false);
  }
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Start);
}

void LevelWidget::OnEnabled() {
  // Filled at once, because the subscription below brings nothing until the next state change.
  UpdateTitle();
  if (UIManager* ui = UIManager::Default()) {
    ui->OnStateChanged.Subscribe(*this,
                                 [this](UIManager::State, UIManager::State) { UpdateTitle(); });
  }
}

void LevelWidget::OnDestroyed() {
  if (UIManager* ui = UIManager::Default()) ui->OnStateChanged.UnsubscribeAll(*this);
}

void LevelWidget::UpdateTitle() {
  LevelManager* levels = LevelManager::Default();
  // This label reads "level 3" in lower case, where LevelTitleText gives "Level 3".
  if (_title && levels) _title->SetText(fmt::format("level {}", levels->CurrentLevelCount()));
}

}  // namespace game
