/*
 * Reads an input script from JSON text or a file and builds the InputScript that plays it.
 * LoadInputScript reads the bytes and hands them to ParseInputScript, which checks nesting,
 * parses, checks the format and version, then passes each action to AddAction. The small helpers
 * either return a checked value or throw a ScriptError with the path of the field at fault.
 * ParseInputScript turns that into the error text, so callers see an empty optional and a message,
 * never a half-built script.
 */
#include "platform/input/input_script_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/data/json_depth.h"
#include "platform/data/json_document.h"
#include "platform/input/json_text.h"

namespace platform {

namespace {

using nlohmann::json;

// Thrown inside the parser only, caught at its top: a script is read whole or not at all.
struct ScriptError {
  // Path to the field from the document's root, such as /actions/3/drag/from. It is empty for the
  // root itself, which is reported as "/".
  std::string where;
  std::string message;
};

// Being noreturn lets callers use a value straight after their check, as Field does with its
// iterator.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw ScriptError{where, message};
}

// The reference points into the parsed document and is good only while that lives. The error path
// names the absent field, for example /actions/2/at.
const json& Field(const json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end()) Fail(where + "/" + name, "missing");
  return *it;
}

// Far beyond any run or screen, and well inside what the script's sums stay exact in.
constexpr double SECONDS_HIGHEST = 1e6;
constexpr double PIXELS_HIGHEST = 1e6;

// A number within [lowest, highest]; a NaN never is.
bool NumberWithin(const json& value, double lowest, double highest) {
  // Must come before get<double>, which throws the JSON library's own exception on other types,
  // and ParseInputScript catches only ScriptError.
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  return number >= lowest && number <= highest;
}

double Seconds(const json& value, const std::string& where) {
  if (!NumberWithin(value, 0.0, SECONDS_HIGHEST)) {
    Fail(where, fmt::format("expected seconds, a number from 0 to {}", SECONDS_HIGHEST));
  }
  return value.get<double>();
}

Vec2 Point(const json& value, const std::string& where) {
  // The size is checked before indexing, since reading past the end of a const JSON array is
  // undefined. The range is checked on the doubles, before they are narrowed to float.
  if (!value.is_array() || value.size() != 2 ||
      !NumberWithin(value[0], -PIXELS_HIGHEST, PIXELS_HIGHEST) ||
      !NumberWithin(value[1], -PIXELS_HIGHEST, PIXELS_HIGHEST)) {
    Fail(where, fmt::format("expected a point [x, y] in pixels, each from {} to {}",
                            -PIXELS_HIGHEST, PIXELS_HIGHEST));
  }
  return Vec2(static_cast<float>(value[0].get<double>()),
              static_cast<float>(value[1].get<double>()));
}

Key KeyNamed(const json& value, const std::string& where) {
  // A value that is not a string takes the same path as an unknown name, so both errors list the
  // names that would work.
  const auto key = value.is_string() ? KeyFromName(value.get<std::string>()) : std::nullopt;
  if (!key) {
    std::string known;
    for (int k = 0; k < KEY_COUNT; ++k) {
      known += (k ? ", " : "") + std::string(KeyName(static_cast<Key>(k)));
    }
    Fail(where, fmt::format("expected a key name (one of {}), got {}", known, ShortValue(value)));
  }
  return *key;
}

// Refuses extra fields so that a slip is not lost: a misspelt "seconds" on a move would otherwise
// quietly give a duration of 0. "at" is allowed for every action.
void CheckFields(const json& action, std::initializer_list<const char*> allowed,
                 const std::string& where) {
  for (const auto& [name, value] : action.items()) {
    bool known = name == "at";
    for (const char* a : allowed) known = known || name == a;
    if (!known) Fail(fmt::format("{}/{}", where, name), "not a field of this action");
  }
}

void AddAction(InputScript& script, const json& action, const std::string& where) {
  if (!action.is_object()) Fail(where, "expected an action object {\"at\": seconds, ...}");
  const double at = Seconds(Field(action, "at", where), where + "/at");
  static const char* const KINDS[] = {"down", "move",  "up",      "tap",
                                      "drag", "press", "keyDown", "keyUp"};
  const char* kind = nullptr;
  // Goes through all the kinds even after a match, to catch a second one. An action with "tap" and
  // "up" fails as having both "up" and "tap", in the order of KINDS.
  for (const char* k : KINDS) {
    if (!action.contains(k)) continue;
    if (kind) Fail(where, fmt::format("has both \"{}\" and \"{}\"; expected one action", kind, k));
    kind = k;
  }
  if (!kind) {
    Fail(where, "expected one of down, move, up, tap, drag, press, keyDown, keyUp");
  }
  const std::string here = where + "/" + kind;
  const json& value = action[kind];
  // As a string_view, == compares the text; on the bare pointers it would compare addresses.
  const std::string_view k(kind);
  if (k == "down") {
    CheckFields(action, {"down"}, where);
    script.Down(at, Point(value, here));
  } else if (k == "move") {
    CheckFields(action, {"move", "seconds"}, where);
    const double seconds =
        action.contains("seconds") ? Seconds(action["seconds"], where + "/seconds") : 0.0;
    script.MoveTo(at, Point(value, here), seconds);
  } else if (k == "up") {
    CheckFields(action, {"up"}, where);
    // JSON equality also compares the type, so 1 and "true" are refused.
    if (value != true) Fail(here, "expected true");
    script.Up(at);
  } else if (k == "tap") {
    CheckFields(action, {"tap"}, where);
    script.Tap(at, Point(value, here));
  } else if (k == "drag") {
    CheckFields(action, {"drag"}, where);
    if (!value.is_object())
      Fail(here, "expected {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}");
    for (const auto& [name, v] : value.items()) {
      if (name != "from" && name != "to" && name != "seconds") {
        Fail(fmt::format("{}/{}", here, name), "not a field of a drag");
      }
    }
    // One at a time, so that the first field wrong is the one reported.
    const Vec2 from = Point(Field(value, "from", here), here + "/from");
    const Vec2 to = Point(Field(value, "to", here), here + "/to");
    // A drag must give its seconds, while a move without them jumps at once.
    script.Drag(at, from, to, Seconds(Field(value, "seconds", here), here + "/seconds"));
  } else if (k == "press") {
    CheckFields(action, {"press", "hold"}, where);
    const double hold = action.contains("hold") ? Seconds(action["hold"], where + "/hold") : 0.0;
    script.Press(at, KeyNamed(value, here), hold);
  } else if (k == "keyDown") {
    CheckFields(action, {"keyDown"}, where);
    script.KeyDown(at, KeyNamed(value, here));
  } else {
    // Takes whatever kind is left, which is keyUp. A kind added to KINDS needs its own branch
    // above, or it would be read as a keyUp.
    CheckFields(action, {"keyUp"}, where);
    script.KeyUp(at, KeyNamed(value, here));
  }
}

}  // namespace

std::optional<InputScript> ParseInputScript(const std::string& text, const std::string& source,
                                            std::string& error) {
  // Runs on the raw text before it is parsed, so text nested too deep never reaches the parser.
  if (const auto deep = FindTooDeepNesting(text)) {
    error = fmt::format("{}:{}: {}: {}", source, deep->line,
                        deep->pointer.empty() ? "/" : deep->pointer, TooDeepMessage());
    return std::nullopt;
  }
  JsonTextError parseError;
  const std::optional<json> parsed = ParseJsonText(text, parseError);
  if (!parsed) {
    error = fmt::format("{}:{}: not valid JSON: {}", source, parseError.line, parseError.message);
    return std::nullopt;
  }
  const json& document = *parsed;
  try {
    if (!document.is_object()) Fail("", "expected an object with format, version and actions");
    // Comparing the JSON value directly means a format that is a number or null is simply unequal
    // and gets the same message, without a type check first.
    if (Field(document, "format", "") != INPUT_SCRIPT_FORMAT) {
      Fail("/format", fmt::format("expected \"{}\"", INPUT_SCRIPT_FORMAT));
    }
    const json& version = Field(document, "version", "");
    if (version != INPUT_SCRIPT_VERSION) {
      Fail("/version",
           fmt::format("expected {}, got {}", INPUT_SCRIPT_VERSION, ShortValue(version)));
    }
    const json& actions = Field(document, "actions", "");
    if (!actions.is_array()) Fail("/actions", "expected an array of actions");
    InputScript script;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      // Indices in errors count from 0, so the third action is /actions/2. Actions may stand in
      // any time order, as the script sorts them when played, but those at equal times keep the
      // file's order: a down must be listed before a move at the same time.
      AddAction(script, actions[i], "/actions/" + std::to_string(i));
    }
    return script;
  } catch (const ScriptError& e) {
    error = fmt::format("{}: {}: {}", source, e.where.empty() ? "/" : e.where, e.message);
    return std::nullopt;
  }
}

std::optional<InputScript> LoadInputScript(const std::string& path, std::string& error) {
  // A folder opens like a file and reads as nothing, which would pass for broken JSON.
  std::error_code ec;
  // With an error code the check does not throw. A path that does not exist gives false here and
  // is reported by the failed open below.
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("{}: is a folder, expected an input script file", path);
    return std::nullopt;
  }
  // Binary mode hands the bytes on without line-ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the input script: {}", path, std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), path, error);
}

}  // namespace platform
