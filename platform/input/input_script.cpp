/*
 * Plays a timeline of pointer and key actions as one InputFrame per call. Calls such as Tap, Drag
 * and Press break down into single actions that Add appends to one list. FrameAt sorts what is
 * still unplayed, applies the actions that are due to the frame builder, slides the pointer along
 * any running move and ends the frame. _next splits played from unplayed, so each action is
 * applied once and nothing is replayed for an earlier time.
 */
#include "platform/input/input_script.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace platform {

namespace {
// The script's one finger.
constexpr std::int64_t FINGER = 0;
}  // namespace

InputScript& InputScript::Add(const Action& action) {
  Action added = action;
  // A NaN time would break the ordering the sort relies on. The dropped action still returns the
  // script, so a chain of calls goes on.
  if (!std::isfinite(added.time) || !std::isfinite(added.duration) || added.duration < 0.0) {
    LogWarning("input.script_time",
               "input script: an action at time {} with duration {} was "
               "dropped (expected finite times and a duration of 0 or more)",
               added.time, added.duration);
    return *this;
  }
  // Clamping keeps the list in order across _next: with 2.0 s last played, an action added at 1.5
  // s becomes 2.0 s.
  if (_next > 0 && added.time < _actions[_next - 1].time) {
    LogWarning("input.script_late",
               "input script: an action at {} s was added after the script had played past it; "
               "it happens in the next frame",
               added.time);
    added.time = _actions[_next - 1].time;
  }
  // Sorted once when next played: a script of many actions is built in one go.
  _unsorted = _unsorted || (_actions.size() > _next && added.time < _actions.back().time);
  _actions.push_back(added);
  return *this;
}

// Leaves the played part alone, so _next stays valid. The sort must be stable, or a tap's up could
// land before its down.
void InputScript::SortUnplayed() {
  if (!_unsorted) return;
  std::stable_sort(_actions.begin() + static_cast<std::ptrdiff_t>(_next), _actions.end(),
                   [](const Action& a, const Action& b) { return a.time < b.time; });
  _unsorted = false;
}

InputScript& InputScript::Down(double time, Vec2 position) {
  return Add({.time = time, .kind = Kind::Down, .position = position});
}

InputScript& InputScript::MoveTo(double time, Vec2 position, double duration) {
  return Add({.time = time, .kind = Kind::Move, .position = position, .duration = duration});
}

InputScript& InputScript::Up(double time) { return Add({.time = time, .kind = Kind::Up}); }

InputScript& InputScript::Tap(double time, Vec2 position) {
  Down(time, position);
  return Up(time);
}

InputScript& InputScript::Drag(double time, Vec2 from, Vec2 to, double duration) {
  Down(time, from);
  MoveTo(time, to, duration);
  // Same sum as the move's end, so the pointer reaches `to` before it lifts. A negative duration
  // loses its move in Add, and the clamp keeps the up from sorting before the down.
  return Up(time + std::max(0.0, duration));
}

InputScript& InputScript::KeyDown(double time, Key key) {
  return Add({.time = time, .kind = Kind::KeyDown, .key = key});
}

InputScript& InputScript::KeyUp(double time, Key key) {
  return Add({.time = time, .kind = Kind::KeyUp, .key = key});
}

InputScript& InputScript::Press(double time, Key key, double holdSeconds) {
  KeyDown(time, key);
  return KeyUp(time + std::max(0.0, holdSeconds), key);
}

double InputScript::EndTime() const {
  double end = _moving ? _move.end : 0.0;
  for (const Action& a : _actions) end = std::max(end, a.time + a.duration);
  return end;
}

// The last action may be a move that was applied but is still under way.
bool InputScript::Finished() const { return _next == _actions.size() && !_moving; }

void InputScript::AdvanceMove(double t) {
  if (!_moving) return;
  // Also takes moves of no length, so the division below never has a zero divisor.
  if (t + Clock::TIME_TOLERANCE >= _move.end) {
    _builder.TouchMoved(FINGER, _move.to);
    _moving = false;
    return;
  }
  if (t <= _move.start) return;
  // For a move from 0.5 to 0.75 s, t = 0.6 gives 0.1 / 0.25 = 0.4 of the way.
  const auto f = static_cast<float>((t - _move.start) / (_move.end - _move.start));
  _builder.TouchMoved(FINGER, _move.from + (_move.to - _move.from) * f);
}

void InputScript::Apply(const Action& action) {
  switch (action.kind) {
    case Kind::Down:
      _builder.TouchDown(FINGER, action.position);
      return;
    case Kind::Move:
      // A new move starts from wherever the last one has got to.
      _moving = true;
      _move = {action.time, action.time + action.duration, _builder.Current().pointer.position,
               action.position};
      // Ends a move of duration 0 at once; a longer one is only at its start here.
      AdvanceMove(action.time);
      return;
    case Kind::Up:
      _builder.TouchUp(FINGER, _builder.Current().pointer.position);
      return;
    case Kind::KeyDown:
      _builder.KeyDown(action.key);
      return;
    case Kind::KeyUp:
      _builder.KeyUp(action.key);
      return;
  }
}

InputFrame InputScript::FrameAt(double gameSeconds) {
  SortUnplayed();
  while (_next < _actions.size() && _actions[_next].time <= gameSeconds + Clock::TIME_TOLERANCE) {
    const Action& action = _actions[_next++];
    // Bring the pointer to where the running move has it at this action's time first.
    AdvanceMove(action.time);
    Apply(action);
  }
  // Carries the move on from the last due action to the frame's own time.
  AdvanceMove(gameSeconds);
  return _builder.EndFrame();
}

}  // namespace platform
