#pragma once

#include "platform/core/clock.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace platform {

// Holds the game clock while the window is away (focus lost, minimised, a browser tab hidden) and
// lets go on return. The hold is the clock's own, apart from the game's pause, so a game that
// paused itself stays paused. Going away is also told to the scene's input, so that the game can
// show its pause screen for the player's return.
class FocusPause {
 public:
  explicit FocusPause(Scene& scene) : _scene(scene) {}

  void Away() {
    _scene.GetClock().SetHeld(true);
    _scene.System<Input>().NoteWentAway();
  }
  void Back() { _scene.GetClock().SetHeld(false); }
  bool Holding() const { return _scene.GetClock().Held(); }

 private:
  Scene& _scene;
};

}  // namespace platform
