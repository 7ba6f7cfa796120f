#pragma once

#include <cstdint>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace platform {

enum class StickAxis { X, Y };

// A stick nearer its centre than this reads as centred: worn sticks rest a little off it.
inline constexpr float STICK_DEAD_ZONE = 0.2f;
// `raw` (each axis in [-1, 1]) with the dead zone cut out: the stick's reach beyond it spans
// 0 to 1 again, in the same direction, so a small push steers a little rather than jumping in.
Vec2 StickPastDeadZone(Vec2 raw);

// Collects the raw pointer and key events of one frame, in the order they arrived, and yields
// the frame's state. The mouse and touch are one primary pointer: whichever goes down first owns
// it until it lifts; other fingers (and the mouse during a touch) are ignored meanwhile, and a
// finger still down when the owner lifts does not take over. Positions are physical pixels.
//
// A press and a release within one frame read as wentDown and wentUp both; drag deltas of all
// the frame's moves add up. A press puts the pointer where it happens without counting a move
// (a finger lands anywhere); moves and the release count.
class InputFrameBuilder {
 public:
  // Only the primary (left) button is the pointer.
  void MouseDown(Vec2 position);
  void MouseUp(Vec2 position);
  void MouseMoved(Vec2 position);
  // The mouse left the window (a drag in progress keeps the pointer).
  void MouseLeft();

  void TouchDown(std::int64_t finger, Vec2 position);
  void TouchMoved(std::int64_t finger, Vec2 position);
  void TouchUp(std::int64_t finger, Vec2 position);

  // `repeat`: the system's auto-repeat while held, which is not a new press.
  void KeyDown(Key key, bool repeat = false);
  void KeyUp(Key key);

  // A game controller. Several read as one: the last moved stick and every held button count.
  // `value` in [-1, 1], x to the right and y up.
  void StickMoved(StickAxis axis, float value);
  // A controller button, as the Key it reads as (the d-pad as the arrow keys).
  void PadButtonDown(Key key);
  void PadButtonUp(Key key);
  // A controller was unplugged: what it held is released and its stick centred.
  void PadLost();

  // Focus was lost: lifts the pointer and every key, centres the stick, so nothing stays held while
  // we cannot see the release.
  void ReleaseAll();

  // The state of the frame that ends now; wentDown/wentUp and the deltas start over.
  InputFrame EndFrame();
  // The state so far, without ending the frame.
  const InputFrame& Current() const { return _frame; }

 private:
  enum class Owner { None, Mouse, Touch };

  void Press(Owner owner, std::int64_t finger, Vec2 position);
  void MoveTo(Vec2 position);
  void Release(Vec2 position);
  void UpdatePresence();

  InputFrame _frame;
  Vec2 _rawStick{0.0f};
  // The keys a controller holds, so that unplugging it releases those and no keyboard key.
  std::uint32_t _padHeld = 0;
  Owner _owner = Owner::None;
  std::int64_t _finger = 0;
  bool _mouseInside = false;
  bool _positionKnown = false;
  bool _touchLiftedThisFrame = false;
};

}  // namespace platform
