#pragma once

#include "platform/core/clock.h"

namespace platform {

// Pauses the game clock while the window is away (focus lost, minimised) and resumes it on
// return, but only when it was this that paused it: a game that paused itself stays paused.
class FocusPause {
 public:
  explicit FocusPause(Clock& clock) : _clock(clock) {}

  void Away() {
    if (_clock.Paused()) return;
    _clock.SetPaused(true);
    _pausedByUs = true;
  }
  void Back() {
    if (!_pausedByUs) return;
    _clock.SetPaused(false);
    _pausedByUs = false;
  }
  bool PausedByUs() const { return _pausedByUs; }

 private:
  Clock& _clock;
  bool _pausedByUs = false;
};

}  // namespace platform
