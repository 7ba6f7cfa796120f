#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/input/key.h"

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

  bool operator==(const PointerState&) const = default;

  // A quick tap at `position`: pressed and released within one frame.
  static PointerState Tap(Vec2 position) {
    return {.present = true, .down = false, .wentDown = true, .wentUp = true, .position = position};
  }
};

// Everything the player's hands did in one frame.
struct InputFrame {
  PointerState pointer;
  KeyboardState keys;
  // A game controller's left stick past its dead zone: x to the right, y up, each in [-1, 1].
  Vec2 stick{0.0f};

  bool operator==(const InputFrame&) const = default;
};

// Produces the input of each frame without a window: a script (tests, the bot) or a replay.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // The input of the frame that has just reached game time `gameSeconds`. Called once per frame,
  // with times that never decrease (equal while the clock is paused).
  virtual InputFrame FrameAt(double gameSeconds) = 0;
};

// What the game reads of the player's hands this frame. Either the window loop sets it before
// each Scene::Frame (SetFrame, from an InputFrameBuilder), or an attached InputSource supplies it
// at the start of the frame. Every system and component sees the same state during a frame.
//
// Order: a source is asked once per frame, by this system's EarlyFrame (which runs before the
// other systems', SystemOrder::Input) or by the first read of the frame, whichever comes first.
class Input : public SceneSystem {
 public:
  SystemOrder Order() const override { return SystemOrder::Input; }
  explicit Input(Scene& scene) : _scene(scene) {}

  const PointerState& Pointer() const {
    Settle();
    return _pointer;
  }
  void SetPointer(const PointerState& pointer) { _pointer = pointer; }

  const KeyboardState& Keys() const {
    Settle();
    return _keys;
  }
  void SetKeys(const KeyboardState& keys) { _keys = keys; }
  bool KeyHeld(Key key) const { return Keys().Held(key); }
  bool KeyWentDown(Key key) const { return Keys().WentDown(key); }
  bool KeyWentUp(Key key) const { return Keys().WentUp(key); }

  Vec2 Stick() const {
    Settle();
    return _stick;
  }

  InputFrame Frame() const { return {Pointer(), Keys(), Stick()}; }
  void SetFrame(const InputFrame& frame) {
    _pointer = frame.pointer;
    _keys = frame.keys;
    _stick = frame.stick;
  }

  // While a source is attached it replaces whatever was set, once per frame. nullptr detaches it;
  // the last state stays until something sets another.
  void SetSource(std::unique_ptr<InputSource> source) {
    _source = std::move(source);
    _settledFrame = -1;
  }
  InputSource* Source() const { return _source.get(); }

  void EarlyFrame(float /*deltaSeconds*/) override { Settle(); }

  // The window went away (hidden, minimised, unfocused) since the last frame. Between frames the
  // window loop notes it; the next frame reads WentAway() true, the ones after false. A browser
  // sends no frames while its tab is hidden, so going and coming back arrive together: the note
  // outlives the return.
  void NoteWentAway() { _wentAwayBefore = _scene.GetClock().FrameCount(); }
  bool WentAway() const {
    return _wentAwayBefore >= 0 && _wentAwayBefore == _scene.GetClock().FrameCount() - 1;
  }

 private:
  // Outside a physics step, so the clock reads the frame's time (systems' EarlyFrame and the
  // frame's first read both come before the steps).
  void Settle() const {
    if (!_source) return;
    const Clock& clock = _scene.GetClock();
    // Before the first frame there is no frame to ask for.
    if (clock.FrameCount() == 0 || _settledFrame == clock.FrameCount()) return;
    _settledFrame = clock.FrameCount();
    const InputFrame frame = _source->FrameAt(clock.TimeAsDouble());
    _pointer = frame.pointer;
    _keys = frame.keys;
    _stick = frame.stick;
  }

  Scene& _scene;
  std::unique_ptr<InputSource> _source;
  // Written by Settle, which const readers may call: the frame's state is fixed at its first read.
  mutable PointerState _pointer;
  mutable KeyboardState _keys;
  mutable Vec2 _stick{0.0f};
  mutable long _settledFrame = -1;
  long _wentAwayBefore = -1;
};

}  // namespace platform
