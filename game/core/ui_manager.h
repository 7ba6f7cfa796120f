#pragma once

#include <array>

#include "game/core/panel.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Holds the game state, shows the panel of each state and announces every change.
class UIManager final : public platform::Component {
 public:
  enum class State { Start = 0, Process = 1, Win = 2, Fail = 3 };

  static UIManager* Default() { return _default.Get(); }

  State CurentState() const { return _curentState; }
  // Shows the new state's panel, then hides the old one's, then raises OnStateChanged with (old,
  // new), and only then stores the new state: subscribers still read the old one.
  void SetCurentState(State state);

  platform::Event<State, State> OnStateChanged;

 protected:
  void OnCreate() override;

 private:
  friend void RegisterCoreTypes(platform::Registry& registry);

  Panel* PanelOf(State state) const;

  static inline platform::Ref<UIManager> _default;

  platform::Ref<Panel> _startPanel;
  platform::Ref<Panel> _processPanel;
  platform::Ref<Panel> _winPanel;
  platform::Ref<Panel> _failPanel;
  std::array<platform::Ref<Panel>, 4> _stateToPanel;
  State _curentState = State::Start;
};

}  // namespace game
