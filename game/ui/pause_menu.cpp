#include "game/ui/pause_menu.h"

#include "game/core/level_manager.h"
#include "platform/core/clock.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace game {

namespace {

bool InRun() {
  const UIManager* ui = UIManager::Default();
  return ui && ui->CurentState() == UIManager::State::Process;
}

}  // namespace

void PauseMenu::OnCreate() { _default = this; }

void PauseMenu::OnFirstFrame() {
  if (_buttonResume) _buttonResume->onClick.Subscribe(*this, [this] { Resume(); });
  if (_buttonRestart) _buttonRestart->onClick.Subscribe(*this, [this] { Restart(); });
  if (UIManager* ui = UIManager::Default()) {
    ui->OnStateChanged.Subscribe(*this, [this](UIManager::State, UIManager::State newState) {
      HandleUiStateChanged(newState);
    });
  }
}

void PauseMenu::OnDestroyed() {
  // A scene torn down while paused must not leave its clock stopped for whoever reuses it.
  if (_paused && _stoppedClock) GetScene().GetClock().SetPaused(false);
}

void PauseMenu::OnFrame() {
  const platform::Input* input = GetScene().FindSystem<platform::Input>();
  if (!input) return;
  // A player who left mid-run (another app, a hidden tab) comes back to the pause screen, not
  // to a run that goes on under their thumb.
  if (input->WentAway()) {
    Pause();
    return;
  }
  // Start pauses as on a console, but once paused it presses the focused RESUME: the canvas has
  // resumed already, and toggling here too would pause again.
  const auto* canvas = GetScene().FindSystem<platform::Canvas>();
  const bool start =
      input->KeyWentDown(platform::Key::PadStart) && !(canvas && canvas->PressTakenThisFrame());
  if (!start && !input->KeyWentDown(platform::Key::Escape) &&
      !input->KeyWentDown(platform::Key::Back) && !input->KeyWentDown(platform::Key::PadB))
    return;
  if (_paused) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::Pause() {
  if (_paused || !InRun()) return;
  _paused = true;
  platform::Clock& clock = GetScene().GetClock();
  _stoppedClock = !clock.PausedByGame();
  clock.SetPaused(true);
  if (Panel* panel = _panel.Get()) panel->ShowPanel();
  if (auto* canvas = GetScene().FindSystem<platform::Canvas>())
    canvas->SetFocusedButton(_buttonResume.Get());
}

void PauseMenu::Resume() {
  if (!_paused) return;
  _paused = false;
  if (_stoppedClock) GetScene().GetClock().SetPaused(false);
  _stoppedClock = false;
  if (Panel* panel = _panel.Get()) panel->HidePanel();
}

void PauseMenu::Restart() {
  if (!_paused) return;
  Resume();
  if (LevelManager* levels = LevelManager::Default()) {
    levels->SelectLevel(levels->CurrentLevelIndex, false);
  }
  if (UIManager* ui = UIManager::Default()) ui->SetCurentState(UIManager::State::Start);
}

void PauseMenu::HandleUiStateChanged(UIManager::State newState) {
  if (newState != UIManager::State::Process) Resume();
}

void PauseButton::OnFirstFrame() {
  if (!_button) return;
  _button->onClick.Subscribe(*this, [] {
    if (PauseMenu* menu = PauseMenu::Default()) menu->Pause();
  });
}

}  // namespace game
