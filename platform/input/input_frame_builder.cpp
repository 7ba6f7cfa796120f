/*
 * Folds raw mouse, touch, key and controller events into one running InputFrame, which EndFrame
 * hands out. The pointer has one owner at a time: Press takes it, MoveTo follows it and Release
 * gives it up. Held state carries over to the next frame, while presses, releases and deltas are
 * cleared.
 */
#include "platform/input/input_frame_builder.h"

#include <algorithm>
#include <cmath>

namespace platform {

Vec2 StickPastDeadZone(Vec2 raw) {
  const Vec2 clamped = glm::clamp(raw, Vec2(-1.0f), Vec2(1.0f));
  const float length = glm::length(clamped);
  // Written as a negated comparison so that a NaN length would also read as centred.
  if (!(length > STICK_DEAD_ZONE)) return Vec2(0.0f);
  // A square stick's corner reaches past 1: full push is full push in every direction.
  const float reach = std::min((length - STICK_DEAD_ZONE) / (1.0f - STICK_DEAD_ZONE), 1.0f);
  // Keeps the direction and replaces the length: (0.6, 0) has reach (0.6 - 0.2) / 0.8 = 0.5 and
  // gives (0.5, 0), while the corner (1, 1) is capped at reach 1 and gives about (0.71, 0.71).
  return clamped * (reach / length);
}

void InputFrameBuilder::MouseDown(Vec2 position) {
  _mouseInside = true;
  if (_owner == Owner::None) Press(Owner::Mouse, 0, position);
  UpdatePresence();
}

void InputFrameBuilder::MouseUp(Vec2 position) {
  if (_owner == Owner::Mouse) Release(position);
}

void InputFrameBuilder::MouseMoved(Vec2 position) {
  _mouseInside = true;
  // A hovering mouse moves the pointer too; during a touch the touch owns it.
  if (_owner == Owner::None || _owner == Owner::Mouse) MoveTo(position);
  UpdatePresence();
}

void InputFrameBuilder::MouseLeft() {
  _mouseInside = false;
  // Where a hovering mouse re-enters is a jump, not a move.
  if (_owner == Owner::None) _positionKnown = false;
  UpdatePresence();
}

void InputFrameBuilder::TouchDown(std::int64_t finger, Vec2 position) {
  if (_owner == Owner::None) Press(Owner::Touch, finger, position);
  UpdatePresence();
}

void InputFrameBuilder::TouchMoved(std::int64_t finger, Vec2 position) {
  if (_owner == Owner::Touch && _finger == finger) MoveTo(position);
}

void InputFrameBuilder::TouchUp(std::int64_t finger, Vec2 position) {
  if (_owner != Owner::Touch || _finger != finger) return;
  Release(position);
  _touchLiftedThisFrame = true;
  // The lifted finger's position stays readable (for a release over a button) until the frame
  // ends; after that a phone has no pointer at all.
  _positionKnown = false;
  // Release has already updated the presence, before the lifted flag was set; this second call
  // keeps the pointer present until the frame ends.
  UpdatePresence();
}

void InputFrameBuilder::KeyDown(Key key, bool repeat) {
  const std::uint32_t bit = KeyboardState::Bit(key);
  if (repeat || (_frame.keys.held & bit)) return;
  _frame.keys.held |= bit;
  _frame.keys.wentDown |= bit;
}

void InputFrameBuilder::KeyUp(Key key) {
  const std::uint32_t bit = KeyboardState::Bit(key);
  if (!(_frame.keys.held & bit)) return;
  _frame.keys.held &= ~bit;
  _frame.keys.wentUp |= bit;
}

void InputFrameBuilder::StickMoved(StickAxis axis, float value) {
  // A broken driver's NaN must not steer the body anywhere.
  const float safe = std::isfinite(value) ? value : 0.0f;
  (axis == StickAxis::X ? _rawStick.x : _rawStick.y) = safe;
  // Recomputed from both raw axes, because the dead zone depends on the stick's length and not on
  // one axis.
  _frame.stick = StickPastDeadZone(_rawStick);
}

void InputFrameBuilder::PadButtonDown(Key key) {
  _padHeld |= KeyboardState::Bit(key);
  KeyDown(key);
}

void InputFrameBuilder::PadButtonUp(Key key) {
  // Ignoring keys no controller holds lets PadLost simply try every key.
  if (!(_padHeld & KeyboardState::Bit(key))) return;
  _padHeld &= ~KeyboardState::Bit(key);
  KeyUp(key);
}

void InputFrameBuilder::PadLost() {
  for (int i = 0; i < KEY_COUNT; ++i) PadButtonUp(static_cast<Key>(i));
  _rawStick = Vec2(0.0f);
  _frame.stick = Vec2(0.0f);
}

void InputFrameBuilder::ReleaseAll() {
  PadLost();
  if (_owner != Owner::None) {
    Release(_frame.pointer.position);
    if (_owner == Owner::Touch) _touchLiftedThisFrame = true;
  }
  _owner = Owner::None;
  _mouseInside = false;
  _positionKnown = false;
  // PadLost has already released the controller's keys, so this adds the ones still held.
  _frame.keys.wentUp |= _frame.keys.held;
  _frame.keys.held = 0;
  UpdatePresence();
}

InputFrame InputFrameBuilder::EndFrame() {
  const InputFrame ended = _frame;
  _frame.pointer.wentDown = false;
  _frame.pointer.wentUp = false;
  _frame.pointer.delta = Vec2(0.0f);
  _frame.keys.wentDown = 0;
  _frame.keys.wentUp = 0;
  _touchLiftedThisFrame = false;
  // With the lifted flag cleared, a pointer that was only a lifted finger is gone from the next
  // frame.
  UpdatePresence();
  return ended;
}

void InputFrameBuilder::Press(Owner owner, std::int64_t finger, Vec2 position) {
  _owner = owner;
  _finger = finger;
  _frame.pointer.down = true;
  _frame.pointer.wentDown = true;
  _frame.pointer.position = position;
  _positionKnown = true;
}

void InputFrameBuilder::MoveTo(Vec2 position) {
  // With no known earlier position, the move sets the position but adds no delta.
  if (_positionKnown) _frame.pointer.delta += position - _frame.pointer.position;
  _frame.pointer.position = position;
  _positionKnown = true;
}

void InputFrameBuilder::Release(Vec2 position) {
  MoveTo(position);
  _owner = Owner::None;
  _frame.pointer.down = false;
  _frame.pointer.wentUp = true;
  UpdatePresence();
}

// Has to run after a change to any of the three values it reads, or `present` goes stale.
void InputFrameBuilder::UpdatePresence() {
  _frame.pointer.present = _owner != Owner::None || _mouseInside || _touchLiftedThisFrame;
}

}  // namespace platform
