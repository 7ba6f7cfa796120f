/*
 * Writes and reads input recordings as text: a header object on the first line, then one JSON
 * object per frame. InputRecorder writes frame by frame, ReadInputRecording parses line by line,
 * and fields left out on writing come back as defaults on reading. The parsers stop at the first
 * problem and describe it in `error`, to which the file reader adds the path and line. ReplayInput
 * then feeds the frames to a scene, each with its own duration.
 */
#include "platform/input/input_recording.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/data/json_depth.h"
#include "platform/data/json_document.h"
#include "platform/input/json_text.h"

namespace platform {

namespace {

using nlohmann::json;

json ToJson(Vec2 v) { return json::array({v.x, v.y}); }

// Names come out in Key order, whatever order the keys were pressed in, so equal states give equal
// text.
json KeyList(std::uint32_t bits) {
  json list = json::array();
  for (int i = 0; i < KEY_COUNT; ++i) {
    const auto key = static_cast<Key>(i);
    if (bits & KeyboardState::Bit(key)) list.push_back(KeyName(key));
  }
  return list;
}

// Readers of one frame object; each returns false with `error` set.
bool ReadBool(const json& object, const char* field, const std::string& where, bool& out,
              std::string& error) {
  const auto it = object.find(field);
  // A missing field is a success that leaves `out` as it was. This is what lets
  // FormatRecordedFrame omit default values.
  if (it == object.end()) return true;
  if (!it->is_boolean()) {
    error = where + "/" + field + ": expected true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadVec2(const json& object, const char* field, const std::string& where, Vec2& out,
              std::string& error) {
  const auto it = object.find(field);
  if (it == object.end()) return true;
  // The size is tested before the elements are touched, because indexing a const JSON array past
  // its end is undefined.
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    error = where + "/" + field + ": expected an array of two numbers";
    return false;
  }
  const Vec2 v((*it)[0].get<float>(), (*it)[1].get<float>());
  // Tested after the conversion to float: 1e300 is a finite double but does not fit a float.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    error = where + "/" + field + ": expected finite numbers";
    return false;
  }
  out = v;
  return true;
}

bool ReadKeys(const json& object, const char* field, const std::string& where, std::uint32_t& out,
              std::string& error) {
  const auto it = object.find(field);
  if (it == object.end()) return true;
  if (!it->is_array()) {
    error = where + "/" + field + ": expected an array of key names";
    return false;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    const json& name = (*it)[i];
    // A value that is not a string becomes "no key" here, so it shares the error below with
    // unknown names.
    const auto key = name.is_string() ? KeyFromName(name.get<std::string>()) : std::nullopt;
    if (!key) {
      std::string known;
      for (int k = 0; k < KEY_COUNT; ++k) {
        known += (k ? ", " : "") + std::string(KeyName(static_cast<Key>(k)));
      }
      error = fmt::format("{}/{}/{}: expected a key name (one of {}), got {}", where, field, i,
                          known, ShortValue(name));
      return false;
    }
    // Names are OR-ed in, so a repeated name does no harm. If a later name fails, the earlier bits
    // stay in `out`; the caller then drops the whole frame.
    out |= KeyboardState::Bit(*key);
  }
  return true;
}

// Since the readers accept missing fields silently, a misspelt field would otherwise be taken for
// an absent one and lose its value unnoticed.
bool RejectUnknown(const json& object, std::initializer_list<const char*> known,
                   const std::string& where, std::string& error) {
  for (const auto& [name, value] : object.items()) {
    bool found = false;
    for (const char* k : known) found = found || name == k;
    if (!found) {
      error = fmt::format("{}/{}: unknown field", where, name);
      return false;
    }
  }
  return true;
}

// Writes only the optional parts that are set. Called without arguments it gives the shortest
// valid header, which the error messages show as the expected form.
std::string HeaderLine(const RecordingHeader& header = {}) {
  json line{{"format", INPUT_RECORDING_FORMAT}, {"version", INPUT_RECORDING_VERSION}};
  if (header.level) line["level"] = *header.level;
  if (header.seed) line["seed"] = *header.seed;
  if (header.seconds) line["seconds"] = *header.seconds;
  if (header.screen) line["screen"] = ToJson(*header.screen);
  if (header.driver) line["driver"] = *header.driver;
  return line.dump();
}

// Padded with zeros to the fixed width that ReadState insists on: 255 becomes 00000000000000ff.
std::string StateText(std::uint64_t state) { return fmt::format("{:016x}", state); }

bool ReadState(const json& object, RecordedFrame& frame, std::string& error) {
  const auto it = object.find("state");
  if (it == object.end()) return true;
  // A value of another type becomes empty text, which then fails the length test, so one message
  // covers every bad form.
  const std::string text = it->is_string() ? it->get<std::string>() : std::string();
  const bool hex =
      text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
  if (!hex) {
    error = fmt::format("/state: expected the state hash as 16 lower-case hex digits, got {}",
                        ShortValue(*it));
    return false;
  }
  // Cannot throw: exactly 16 hex digits have been checked, and those fit in 64 bits.
  frame.state = std::stoull(text, nullptr, 16);
  return true;
}

bool ReadHeaderParts(const json& header, RecordingHeader& out, std::string& error) {
  if (!RejectUnknown(header, {"format", "version", "level", "seed", "seconds", "screen", "driver"},
                     "", error)) {
    return false;
  }
  if (const auto level = header.find("level"); level != header.end()) {
    // The range is tested on the JSON value, before the conversion to int could wrap a large
    // number into a valid-looking one.
    if (!level->is_number_integer() || *level < 0 || *level > std::numeric_limits<int>::max()) {
      error = fmt::format("/level: expected the level's index, a whole number of 0 or more, got {}",
                          ShortValue(*level));
      return false;
    }
    out.level = level->get<int>();
  }
  if (const auto seed = header.find("seed"); seed != header.end()) {
    // The JSON library stores a parsed non-negative integer as unsigned; the second half also
    // admits a zero stored as signed, as -0 is. A number of 2^64 or more is stored as floating
    // point and is refused.
    if (!seed->is_number_unsigned() && !(seed->is_number_integer() && *seed == 0)) {
      error = fmt::format("/seed: expected a whole number from 0 to 2^64 - 1, got {}",
                          ShortValue(*seed));
      return false;
    }
    out.seed = seed->get<std::uint64_t>();
  }
  if (const auto seconds = header.find("seconds"); seconds != header.end()) {
    // The negated comparison refuses NaN along with zero and negatives; infinity is above 0 and
    // needs its own test.
    if (!seconds->is_number() || !(seconds->get<double>() > 0.0) ||
        !std::isfinite(seconds->get<double>())) {
      error = fmt::format("/seconds: expected the run's game seconds, a number above 0, got {}",
                          ShortValue(*seconds));
      return false;
    }
    out.seconds = seconds->get<double>();
  }
  // Presence is tested first because ReadVec2 also succeeds on a missing field, which would leave
  // a zero size to fail the check below.
  if (header.contains("screen")) {
    Vec2 screen{0.0f};
    if (!ReadVec2(header, "screen", "", screen, error)) return false;
    if (!(screen.x >= 1.0f && screen.y >= 1.0f)) {
      error = "/screen: expected a width and a height of 1 pixel or more";
      return false;
    }
    out.screen = screen;
  }
  if (const auto driver = header.find("driver"); driver != header.end()) {
    if (!driver->is_string() || driver->get<std::string>().empty()) {
      error = fmt::format("/driver: expected the name of what played the frames, got {}",
                          ShortValue(*driver));
      return false;
    }
    out.driver = driver->get<std::string>();
  }
  return true;
}

bool ReadHeader(const std::string& line, RecordingHeader& out, std::string& error) {
  // Looks at the raw text, so a line nested too deeply never reaches the parser.
  if (FindTooDeepNesting(line)) {
    error = TooDeepMessage();
    return false;
  }
  JsonTextError parseError;
  const std::optional<json> parsed = ParseJsonText(line, parseError);
  if (!parsed) {
    error =
        fmt::format("expected the header {}, not valid JSON: {}", HeaderLine(), parseError.message);
    return false;
  }
  const json& header = *parsed;
  if (!header.is_object()) {
    error = fmt::format("expected the header {}", HeaderLine());
    return false;
  }
  const auto format = header.find("format");
  if (format == header.end() || *format != INPUT_RECORDING_FORMAT) {
    error = fmt::format("/format: expected \"{}\"", INPUT_RECORDING_FORMAT);
    return false;
  }
  const auto version = header.find("version");
  if (version == header.end() || !version->is_number_integer()) {
    error = "/version: expected an integer";
    return false;
  }
  // Compared as JSON: read as an int first, 4294967297 would wrap round to 1.
  if (*version < INPUT_RECORDING_OLDEST_VERSION || *version > INPUT_RECORDING_VERSION) {
    error = fmt::format("/version: expected {} to {}, got {} (a recording from another build)",
                        INPUT_RECORDING_OLDEST_VERSION, INPUT_RECORDING_VERSION, version->dump());
    return false;
  }
  // The other fields come last, so a file of another format or version is reported as such and not
  // as having an unknown field.
  return ReadHeaderParts(header, out, error);
}

}  // namespace

// Writes "dt" always and the rest only where it differs from the default: a frame of 0.25 seconds
// without input or state is {"dt":0.25}. A new field has to be added here, in ParseRecordedFrame
// and in its list of known names, or written recordings will not load again.
std::string FormatRecordedFrame(const RecordedFrame& frame) {
  json line = json::object();
  line["dt"] = frame.seconds;
  const PointerState& p = frame.input.pointer;
  if (p != PointerState{}) {
    json pointer = json::object();
    if (p.present) pointer["present"] = true;
    if (p.down) pointer["down"] = true;
    if (p.wentDown) pointer["wentDown"] = true;
    if (p.wentUp) pointer["wentUp"] = true;
    if (p.position != Vec2(0.0f)) pointer["position"] = ToJson(p.position);
    if (p.delta != Vec2(0.0f)) pointer["delta"] = ToJson(p.delta);
    line["pointer"] = std::move(pointer);
  }
  const KeyboardState& k = frame.input.keys;
  if (k != KeyboardState{}) {
    json keys = json::object();
    if (k.held) keys["held"] = KeyList(k.held);
    if (k.wentDown) keys["wentDown"] = KeyList(k.wentDown);
    if (k.wentUp) keys["wentUp"] = KeyList(k.wentUp);
    line["keys"] = std::move(keys);
  }
  if (frame.input.stick != Vec2(0.0f)) line["stick"] = ToJson(frame.input.stick);
  if (frame.state) line["state"] = StateText(*frame.state);
  return line.dump();
}

// Fills a default RecordedFrame, so every omitted field gets the value that made the writer omit
// it. The result is a whole frame or nothing.
std::optional<RecordedFrame> ParseRecordedFrame(const std::string& line, std::string& error) {
  if (const auto deep = FindTooDeepNesting(line)) {
    error = deep->pointer + ": " + TooDeepMessage();
    return std::nullopt;
  }
  JsonTextError parseError;
  const std::optional<json> parsed = ParseJsonText(line, parseError);
  if (!parsed) {
    error =
        fmt::format("expected one JSON object per line, not valid JSON: {}", parseError.message);
    return std::nullopt;
  }
  const json& object = *parsed;
  if (!object.is_object()) {
    error = "expected a frame object {\"dt\": seconds, ...}";
    return std::nullopt;
  }
  if (!RejectUnknown(object, {"dt", "pointer", "keys", "stick", "state"}, "", error))
    return std::nullopt;
  RecordedFrame frame;
  const auto dt = object.find("dt");
  // The order matters: presence and type are settled before get<double>, which throws on a value
  // that is not a number. Zero seconds is allowed.
  if (dt == object.end() || !dt->is_number() || !std::isfinite(dt->get<double>()) ||
      dt->get<double>() < 0.0) {
    error = "/dt: expected the frame's seconds, a number of 0 or more";
    return std::nullopt;
  }
  frame.seconds = dt->get<double>();

  if (const auto pointer = object.find("pointer"); pointer != object.end()) {
    if (!pointer->is_object()) {
      error = "/pointer: expected an object";
      return std::nullopt;
    }
    PointerState& p = frame.input.pointer;
    // The chain stops at the first failure, so `error` holds the message of the first problem and
    // is not overwritten by a later one.
    if (!RejectUnknown(*pointer, {"present", "down", "wentDown", "wentUp", "position", "delta"},
                       "/pointer", error) ||
        !ReadBool(*pointer, "present", "/pointer", p.present, error) ||
        !ReadBool(*pointer, "down", "/pointer", p.down, error) ||
        !ReadBool(*pointer, "wentDown", "/pointer", p.wentDown, error) ||
        !ReadBool(*pointer, "wentUp", "/pointer", p.wentUp, error) ||
        !ReadVec2(*pointer, "position", "/pointer", p.position, error) ||
        !ReadVec2(*pointer, "delta", "/pointer", p.delta, error)) {
      return std::nullopt;
    }
  }
  if (const auto keys = object.find("keys"); keys != object.end()) {
    if (!keys->is_object()) {
      error = "/keys: expected an object";
      return std::nullopt;
    }
    KeyboardState& k = frame.input.keys;
    if (!RejectUnknown(*keys, {"held", "wentDown", "wentUp"}, "/keys", error) ||
        !ReadKeys(*keys, "held", "/keys", k.held, error) ||
        !ReadKeys(*keys, "wentDown", "/keys", k.wentDown, error) ||
        !ReadKeys(*keys, "wentUp", "/keys", k.wentUp, error)) {
      return std::nullopt;
    }
  }
  // ReadVec2 has refused NaN and infinity, so the range test that follows compares plain numbers.
  if (!ReadVec2(object, "stick", "", frame.input.stick, error)) return std::nullopt;
  // Past full push a replay would steer faster than any hand could.
  if (glm::any(glm::greaterThan(glm::abs(frame.input.stick), Vec2(1.0f)))) {
    error = "/stick: expected each axis from -1 to 1";
    return std::nullopt;
  }
  if (!ReadState(object, frame, error)) return std::nullopt;
  return frame;
}

// The result of this Close is lost; a caller who needs to know whether the recording is whole must
// call Close first.
InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, const RecordingHeader& header,
                         std::string& error) {
  // Ends an earlier recording, so one recorder can be opened again and again. The counters are
  // reset only once the new file is open.
  Close();
  // Replaces an existing file. Binary mode keeps line ends as a single \n on every platform.
  _file = std::fopen(path.c_str(), "wb");
  if (!_file) {
    error = fmt::format("{}: cannot write the input recording: {}", path, std::strerror(errno));
    return false;
  }
  _path = path;
  _frames = 0;
  _failed = false;
  const std::string headerLine = HeaderLine(header) + "\n";
  // Flushing the header at once makes a full or unwritable disk show up here instead of at the
  // first frame. The message is built before fclose, which may change errno.
  if (std::fputs(headerLine.c_str(), _file) < 0 || std::fflush(_file) != 0) {
    error = fmt::format("{}: cannot write the input recording: {}", path, std::strerror(errno));
    std::fclose(_file);
    _file = nullptr;
    return false;
  }
  return true;
}

void InputRecorder::Record(double seconds, const InputFrame& input,
                           std::optional<std::uint64_t> state) {
  // Without an open file the frame is dropped silently, so callers need not check whether they are
  // recording.
  if (!_file) return;
  const std::string line = FormatRecordedFrame({seconds, input, state}) + "\n";
  // Flushed after each frame, so if the process dies the file still has the frames before; at
  // worst the last line is cut short, which ReadInputRecording accepts.
  if (std::fputs(line.c_str(), _file) < 0 || std::fflush(_file) != 0) {
    // Only the first failure is logged, or a full disk would log on every frame. `_failed` then
    // stays set until the next Open, and Close reports it.
    if (!_failed) {
      LogError("input.record_write", "{}: writing the input recording failed after {} frames: {}",
               _path, _frames, std::strerror(errno));
    }
    _failed = true;
    return;
  }
  ++_frames;
}

// The answer covers the whole recording, not just the closing: one failed write makes it false.
// Calling it again is harmless and gives the same answer.
bool InputRecorder::Close() {
  if (!_file) return !_failed;
  if (std::fclose(_file) != 0 && !_failed) {
    LogError("input.record_write", "{}: closing the input recording failed: {}", _path,
             std::strerror(errno));
    _failed = true;
  }
  // Cleared even when fclose failed, because the stream must not be used after fclose whatever it
  // returned.
  _file = nullptr;
  return !_failed;
}

std::optional<InputRecording> ReadInputRecording(const std::string& path, std::string& error) {
  // A folder opens like a file and reads as nothing, which would pass for an empty recording.
  std::error_code ec;
  // The error_code form does not throw. A path that does not exist gives false here and is
  // reported by the open below.
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("{}: is a folder, expected an input recording file", path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the input recording: {}", path, std::strerror(errno));
    return std::nullopt;
  }
  InputRecording recording;
  std::vector<RecordedFrame>& frames = recording.frames;
  std::string line;
  long lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // A line that getline had to end at the end of the file was never finished.
    const bool complete = !in.eof();
    // The file is read as binary, so line ends saved as \r\n keep their \r, which is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string lineError;
    // The header gets no allowance for a cut-off line: without it the version is unknown, so any
    // problem there fails the file.
    if (lineNumber == 1) {
      if (!ReadHeader(line, recording.header, lineError)) {
        error = fmt::format("{}:1: {}", path, lineError);
        return std::nullopt;
      }
      continue;
    }
    // Blank lines are skipped but have been counted, so line numbers in messages match the file.
    if (line.empty()) continue;
    auto frame = ParseRecordedFrame(line, lineError);
    if (!frame) {
      // Only a line without its line end may be broken: a final {"dt":0.01 is left out with a
      // warning, while the same text followed by a line end is an error. An unfinished line that
      // still parses is kept as a frame.
      if (!complete) {
        LogWarning("input.record_torn", "{}:{}: the last frame was cut short and is left out", path,
                   lineNumber);
        break;
      }
      error = fmt::format("{}:{}: {}", path, lineNumber, lineError);
      return std::nullopt;
    }
    frames.push_back(*frame);
  }
  // No line was read at all. A file with just a header gets past this and gives a recording with
  // zero frames.
  if (lineNumber == 0) {
    error = fmt::format("{}:1: the file is empty; expected the header {}", path, HeaderLine());
    return std::nullopt;
  }
  return recording;
}

std::optional<std::vector<RecordedFrame>> LoadInputRecording(const std::string& path,
                                                             std::string& error) {
  std::optional<InputRecording> recording = ReadInputRecording(path, error);
  if (!recording) return std::nullopt;
  // Keeps the frames and drops the header; moving out of the local recording avoids copying them
  // all.
  return std::move(recording->frames);
}

bool SaveInputRecording(const std::string& path, const std::vector<RecordedFrame>& frames,
                        std::string& error) {
  InputRecorder recorder;
  if (!recorder.Open(path, error)) return false;
  // Record returns nothing, so failures are not noticed inside the loop; Close below tells whether
  // every frame was written.
  for (const RecordedFrame& frame : frames)
    recorder.Record(frame.seconds, frame.input, frame.state);
  if (!recorder.Close()) {
    error = fmt::format("{}: writing the input recording failed", path);
    return false;
  }
  return true;
}

long ReplayInput(Scene& scene, const std::vector<RecordedFrame>& frames,
                 const std::function<bool()>& keepRunning) {
  Input& input = scene.System<Input>();
  // An attached source would replace the recorded input when the frame first reads it, so it is
  // detached. It is not put back afterwards.
  input.SetSource(nullptr);
  long ran = 0;
  for (const RecordedFrame& frame : frames) {
    // Asked before each frame, so a stop leaves that frame unrun and the returned count is smaller
    // than the number of frames. An empty function means run them all.
    if (keepRunning && !keepRunning()) break;
    // Set before scene.Frame, so everything that runs in the frame sees its recorded input. The
    // recorded duration goes along with it, while the recorded state is not compared here.
    input.SetFrame(frame.input);
    scene.Frame(frame.seconds);
    ++ran;
  }
  return ran;
}

}  // namespace platform
