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

namespace platform {

namespace {

using nlohmann::json;

// Thrown inside the parser only, caught at its top: a script is read whole or not at all.
struct ScriptError {
  std::string where;
  std::string message;
};

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw ScriptError{where, message};
}

const json& Field(const json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end()) Fail(where + "/" + name, "missing");
  return *it;
}

double Seconds(const json& value, const std::string& where) {
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
    Fail(where, "expected seconds, a number of 0 or more");
  }
  return value.get<double>();
}

Vec2 Point(const json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    Fail(where, "expected a point [x, y] in pixels");
  }
  const Vec2 p(value[0].get<float>(), value[1].get<float>());
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) Fail(where, "expected finite numbers");
  return p;
}

Key KeyNamed(const json& value, const std::string& where) {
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
    script.Drag(at, Point(Field(value, "from", here), here + "/from"),
                Point(Field(value, "to", here), here + "/to"),
                Seconds(Field(value, "seconds", here), here + "/seconds"));
  } else if (k == "press") {
    CheckFields(action, {"press", "hold"}, where);
    const double hold = action.contains("hold") ? Seconds(action["hold"], where + "/hold") : 0.0;
    script.Press(at, KeyNamed(value, here), hold);
  } else if (k == "keyDown") {
    CheckFields(action, {"keyDown"}, where);
    script.KeyDown(at, KeyNamed(value, here));
  } else {
    CheckFields(action, {"keyUp"}, where);
    script.KeyUp(at, KeyNamed(value, here));
  }
}

}  // namespace

std::optional<InputScript> ParseInputScript(const std::string& text, const std::string& source,
                                            std::string& error) {
  if (const auto deep = FindTooDeepNesting(text)) {
    error = fmt::format("{}:{}: {}: {}", source, deep->line,
                        deep->pointer.empty() ? "/" : deep->pointer, TooDeepMessage());
    return std::nullopt;
  }
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser's message carries the line and column.
    error = fmt::format("{}: not valid JSON: {}", source, e.what());
    return std::nullopt;
  }
  try {
    if (!document.is_object()) Fail("", "expected an object with format, version and actions");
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
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("{}: is a folder, expected an input script file", path);
    return std::nullopt;
  }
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
