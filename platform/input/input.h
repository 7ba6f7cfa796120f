#pragma once

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace platform {

// The primary pointer (the mouse, or the first touch) as seen in one frame. Positions are in
// physical window pixels, origin top-left, +y down.
struct PointerState {
  bool present = false;   // a mouse over the window, or a finger down
  bool down = false;      // held now
  bool wentDown = false;  // pressed during this frame
  bool wentUp = false;    // released during this frame
  Vec2 position{0.0f};
  Vec2 delta{0.0f};  // movement since the last frame
};

// What the game reads of the player's hands this frame. The window loop (from SDL) or a scripted
// source (tests, replays, the bot) sets it before each Scene::Frame, so that every system and
// component sees the same state during the frame.
class Input : public SceneSystem {
 public:
  explicit Input(Scene& /*scene*/) {}

  const PointerState& Pointer() const { return _pointer; }
  void SetPointer(const PointerState& pointer) { _pointer = pointer; }

 private:
  PointerState _pointer;
};

}  // namespace platform
