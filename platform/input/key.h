#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The keys (and game controller buttons) that desktop play and the debug tools read. Our own codes:
// the SDL back end maps its key codes onto these, so that nothing above the back end sees SDL's.
enum class Key : std::uint8_t {
  Left,
  Right,
  Up,
  Down,
  A,
  D,
  W,
  S,
  Space,
  Enter,
  Escape,
  R,
  P,
  F1,
  F2,
  F3,
  F4,
  F11,  // fullscreen on and off
  F12,
  Back,  // a phone's Back button
  // A game controller's face buttons (the d-pad reads as the arrow keys).
  PadA,
  PadB,
  PadStart,
  Count
};

inline constexpr int KEY_COUNT = static_cast<int>(Key::Count);
static_assert(KEY_COUNT <= 32, "KeyboardState keeps one bit per key in 32 bits");

// The key's name as recordings store it ("Left", "Space", "F1").
std::string_view KeyName(Key key);
// The key with this name, or nothing.
std::optional<Key> KeyFromName(std::string_view name);

// The keys as seen in one frame, one bit per Key.
struct KeyboardState {
  std::uint32_t held = 0;      // down now
  std::uint32_t wentDown = 0;  // pressed during this frame (not counting auto-repeat)
  std::uint32_t wentUp = 0;    // released during this frame

  static constexpr std::uint32_t Bit(Key key) { return 1u << static_cast<unsigned>(key); }
  bool Held(Key key) const { return (held & Bit(key)) != 0; }
  bool WentDown(Key key) const { return (wentDown & Bit(key)) != 0; }
  bool WentUp(Key key) const { return (wentUp & Bit(key)) != 0; }
  bool operator==(const KeyboardState&) const = default;
};

}  // namespace platform
