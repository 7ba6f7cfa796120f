/*
 * Translates between Key codes and their names through one table indexed by the enum's value, so
 * the two directions agree.
 */
#include "platform/input/key.h"

#include <array>

namespace platform {

namespace {
// Entries stand in Key's declaration order, since the position is the code: "Left" at 0 is
// Key::Left.
constexpr std::array<std::string_view, KEY_COUNT> KEY_NAMES{
    "Left", "Right", "Up", "Down", "A",  "D",   "W",   "S",    "Space", "Enter", "Escape",  "R",
    "P",    "F1",    "F2", "F3",   "F4", "F11", "F12", "Back", "PadA",  "PadB",  "PadStart"};
}  // namespace

std::string_view KeyName(Key key) {
  const auto index = static_cast<std::size_t>(key);
  return index < KEY_NAMES.size() ? KEY_NAMES[index] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < KEY_NAMES.size(); ++i) {
    if (KEY_NAMES[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace platform
