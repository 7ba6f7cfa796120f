/*
 * Switches panels through an array indexed by the numeric value of the state.
 */
#include "game/core/ui_manager.h"

namespace game {

void UIManager::OnCreate() {
  _default = this;
  // The order has to match the values of State, Start to Fail, because PanelOf uses them as the
  // index.
  _stateToPanel = {_startPanel, _processPanel, _winPanel, _failPanel};
}

Panel* UIManager::PanelOf(State state) const {
  return _stateToPanel[static_cast<std::size_t>(state)].Get();
}

void UIManager::SetCurentState(State state) {
  if (state == _curentState) return;
  const State old = _curentState;
  if (Panel* panel = PanelOf(state)) panel->ShowPanel();
  if (Panel* panel = PanelOf(old)) panel->HidePanel();
  if (OnStateChanged.HasSubscribers()) OnStateChanged.Invoke(old, state);
  _curentState = state;
}

}  // namespace game
