#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/input/input_frame_builder.h"

namespace platform {

// A timeline of pointer and key actions at game times (seconds), played frame by frame as an
// Input source: for tests, scenario scripts and the bot. The pointer acts like one finger: it
// is present only while down, and moves only while held.
//
// An action at time t happens in the first frame whose game time reaches t (within the clock's
// tolerance); actions of one frame happen in time order, so a tap (down and up at one time)
// reads wentDown and wentUp in the same frame. A move over a duration goes in a straight line at
// constant speed, so at a fixed frame time every frame of it gets the same delta.
//
//   InputScript script;
//   script.Drag(0.5, {270, 800}, {270, 500}, 0.25).Tap(2.0, {270, 480}).Press(3.0, Key::Space);
//   scene.System<Input>().SetSource(std::make_unique<InputScript>(std::move(script)));
class InputScript final : public InputSource {
 public:
  InputScript& Down(double time, Vec2 position);
  // From wherever the pointer is at `time` to `position`, arriving at time + duration.
  InputScript& MoveTo(double time, Vec2 position, double duration = 0.0);
  InputScript& Up(double time);
  InputScript& Tap(double time, Vec2 position);
  // Down at `from`, moves to `to` over the duration, up there.
  InputScript& Drag(double time, Vec2 from, Vec2 to, double duration);
  InputScript& KeyDown(double time, Key key);
  InputScript& KeyUp(double time, Key key);
  // Down at `time`, up `holdSeconds` later (0: in the same frame).
  InputScript& Press(double time, Key key, double holdSeconds = 0.0);

  // The game time at which the last action is over.
  double EndTime() const;
  // Every action has been played.
  bool Finished() const;

  InputFrame FrameAt(double gameSeconds) override;

 private:
  enum class Kind { Down, Move, Up, KeyDown, KeyUp };
  struct Action {
    double time;
    Kind kind;
    Vec2 position{0.0f};
    double duration = 0.0;
    Key key = Key::Space;
  };
  struct ActiveMove {
    double start;
    double end;
    Vec2 from;
    Vec2 to;
  };

  InputScript& Add(const Action& action);
  void SortUnplayed();
  void Apply(const Action& action);
  // Moves the pointer along the active move to where it is at time t; ends the move once t
  // reaches its end.
  void AdvanceMove(double t);

  // In time order from _next on once sorted; equal times keep the order they were added.
  std::vector<Action> _actions;
  bool _unsorted = false;
  std::size_t _next = 0;
  bool _moving = false;
  ActiveMove _move{};
  InputFrameBuilder _builder;
};

}  // namespace platform
