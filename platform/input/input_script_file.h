#pragma once

#include <optional>
#include <string>

#include "platform/input/input_script.h"

namespace platform {

// Input scripts as files, for scenario runs and hand-made replays:
//
//   {"format": "slimeline-input-script", "version": 1, "actions": [
//     {"at": 0.5, "drag": {"from": [270, 800], "to": [270, 500], "seconds": 0.25}},
//     {"at": 2.0, "tap": [270, 480]},
//     {"at": 3.0, "press": "Space", "hold": 0.1},
//     {"at": 4.0, "down": [100, 900]}, {"at": 4.0, "move": [300, 900], "seconds": 0.5},
//     {"at": 5.0, "up": true},
//     {"at": 6.0, "keyDown": "Left"}, {"at": 6.5, "keyUp": "Left"}]}
//
// Times are game seconds, 0 to 1000000; positions physical pixels, origin top-left, each within
// ±1000000. Each action has "at" and exactly one of down, move, up, tap, drag, press, keyDown,
// keyUp.
inline constexpr const char* INPUT_SCRIPT_FORMAT = "slimeline-input-script";
inline constexpr int INPUT_SCRIPT_VERSION = 1;

// `source` names the text in errors, which read "source: /actions/3/drag/from: message", or
// "source:line: not valid JSON: message" for a text that does not parse (1e400 included).
std::optional<InputScript> ParseInputScript(const std::string& text, const std::string& source,
                                            std::string& error);
std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error);

}  // namespace platform
