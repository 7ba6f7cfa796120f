#pragma once

#include "game/core/panel.h"
#include "game/core/ui_manager.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The pause screen of a run: stops the game clock (and with it the physics, the routines, the
// tweens of play and the sound) and shows its panel with resume, restart and the settings. Lives
// on an object that stays active, so that it hears Escape, the Back key and a controller's B, which
// pause a run and resume it again. Only the in-run state pauses; leaving it (a fail, a restart)
// resumes.
class PauseMenu final : public platform::Component {
 public:
  static PauseMenu* Default() { return _default.Get(); }

  bool IsPaused() const { return _paused; }
  // Nothing outside a run, or when already paused.
  void Pause();
  // Goes on from exactly where the pause stopped it.
  void Resume();
  // Back to the start of the level being played.
  void Restart();

  Panel* GetPanel() const { return _panel.Get(); }
  platform::Button* ButtonResume() const { return _buttonResume.Get(); }
  platform::Button* ButtonRestart() const { return _buttonRestart.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void HandleUiStateChanged(UIManager::State newState);

  static inline platform::Ref<PauseMenu> _default;

  platform::Ref<Panel> _panel;
  platform::Ref<platform::Button> _buttonResume;
  platform::Ref<platform::Button> _buttonRestart;
  bool _paused = false;
  // The clock was running when we paused: only then does resuming start it again (a clock that
  // something else stopped stays stopped).
  bool _stoppedClock = false;
};

// The in-run screen's pause button: a click opens the pause screen.
class PauseButton final : public platform::Component {
 public:
  platform::Button* GetButton() const { return _button.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  platform::Ref<platform::Button> _button;
};

}  // namespace game
