#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The start screen: the level number and the coin balance, and the start button.
class StartPanel final : public platform::Component {
 public:
  void HandleOnPanelShow();
  void HandleOnButtonStart();
  platform::Button* ButtonStart() const { return _buttonStart.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  platform::Ref<platform::Button> _buttonStart;
  platform::Ref<platform::Label> _levelTitle;
  platform::Ref<platform::Label> _money;
};

// The fail screen: its restart button reloads the same level.
class FailPanel final : public platform::Component {
 public:
  void HandleOnButtonRestart();
  platform::Button* ButtonRestart() const { return _buttonRestart.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  platform::Ref<platform::Button> _buttonRestart;
};

// A label that shows "level N" and follows every state change.
class LevelWidget final : public platform::Component {
 public:
  void UpdateTitle();

 protected:
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  platform::Ref<platform::Label> _title;
};

}  // namespace game
