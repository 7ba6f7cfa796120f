#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/canvas_group.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The shared behaviour of the four game-state screens: an animated show (fade in) and hide (fade
// out, then deactivate), blocking input only while shown. The object also carries a canvas
// group; one is added at creation when the template has none.
class Panel final : public platform::Component {
 public:
  // Called by UIManager, and by the pause screen for its own panel.
  void ShowPanel();
  void HidePanel();

  // Raised by ShowPanel right after the object is activated, and at the start of HidePanel.
  platform::Event<> onPanelShow;
  platform::Event<> onPanelHide;

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override { HoldWorldLabels(false); }

 private:
  friend void RegisterCoreTypes(platform::Registry& registry);

  platform::CanvasGroup& Group();
  // A show or hide replaces a fade still running: a quick tap that hides a panel while it fades
  // in leaves it hidden and inactive.
  void StopFades();

  // Covers the world's floating labels while shown (a screen that dims the game).
  void HoldWorldLabels(bool hidden);

  bool _hideOnStart = false;
  bool _hidesWorldLabels = false;
  // Fades on wall-clock time: a screen shown over a paused game.
  bool _unscaledTime = false;
  bool _holdingWorldLabels = false;
  float _animDuration = 0.25f;
  platform::Ref<platform::CanvasGroup> _group;
};

}  // namespace game
