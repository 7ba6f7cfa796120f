#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/data/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace game {

// The start screen: the level number and the coin balance, and the start button.
class StartPanel final : public platform::Component {
 public:
  template <class T>
  static void Describe(platform::TypeBuilder<T>& type) {
    type.Field("_buttonStart", &StartPanel::_buttonStart, platform::FieldFlags::Required)
        .Field("_levelTitle", &StartPanel::_levelTitle, platform::FieldFlags::Required)
        .Field("_money", &StartPanel::_money, platform::FieldFlags::Required);
  }

  void HandleOnPanelShow();
  void HandleOnButtonStart();
  platform::Button* ButtonStart() const { return _buttonStart.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  platform::Ref<platform::Button> _buttonStart;
  platform::Ref<platform::Label> _levelTitle;
  platform::Ref<platform::Label> _money;
};

// The fail screen: its restart button reloads the same level.
class FailPanel final : public platform::Component {
 public:
  template <class T>
  static void Describe(platform::TypeBuilder<T>& type) {
    type.Field("_buttonRestart", &FailPanel::_buttonRestart, platform::FieldFlags::Required);
  }

  void HandleOnButtonRestart();
  platform::Button* ButtonRestart() const { return _buttonRestart.Get(); }

 protected:
  void OnFirstFrame() override;

 private:
  platform::Ref<platform::Button> _buttonRestart;
};

// A label that shows "level N" and follows every state change.
class LevelWidget final : public platform::Component {
 public:
  template <class T>
  static void Describe(platform::TypeBuilder<T>& type) {
    type.Field("_title", &LevelWidget::_title, platform::FieldFlags::Required);
  }

  void UpdateTitle();

 protected:
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  platform::Ref<platform::Label> _title;
};

}  // namespace game
