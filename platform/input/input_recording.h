#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace platform {

// One frame of play as the loop ran it: the wall-clock seconds it was given and the input it saw.
// Replaying the same frames through the same scene repeats the run.
struct RecordedFrame {
  double seconds = 0.0;
  InputFrame input;
  // A hash of the game's state once the frame had run, where the recorder took one: a replay
  // that hashes apart at a frame has diverged there.
  std::optional<std::uint64_t> state;

  bool operator==(const RecordedFrame&) const = default;
};

// How the recorded run was started, so that a replay starts it the same way. Each part is
// optional: a version 1 file has none, and a recorder may leave out what does not apply.
struct RecordingHeader {
  std::optional<int> level;           // index in the level list
  std::optional<std::uint64_t> seed;  // of the game's random numbers
  std::optional<double> seconds;      // the run's time limit in game seconds
  std::optional<Vec2> screen;         // the pretend screen the pointer positions are on
  // What played the frames, as the game names it (e.g. a bot run that ends with its level, or
  // frames run one by one): a replay plays them the same way.
  std::optional<std::string> driver;

  bool operator==(const RecordingHeader&) const = default;
};

// Recordings are JSON Lines: a header {"format":"slimeline-input","version":2, "level":…,
// "seed":…, "seconds":…, "screen":[w,h], "driver":"…"}, then one object per frame, {"dt":…,
// "pointer":{…}, "keys":{…}, "state":"16 hex digits"}, with false flags, zero vectors, empty key
// lists and missing parts left out. A line per frame, flushed as it goes, so that a crash keeps
// what was played. Version 1 files (no header parts, no states) still read.
inline constexpr const char* INPUT_RECORDING_FORMAT = "slimeline-input";
inline constexpr int INPUT_RECORDING_VERSION = 2;
inline constexpr int INPUT_RECORDING_OLDEST_VERSION = 1;

struct InputRecording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
};

// Writes a recording as the loop plays. Call Record once per frame with the seconds passed to
// Scene::Frame and the frame's input (Input::Frame()).
class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();

  // Creates (or replaces) the file and writes the header. On failure `error` says why.
  bool Open(const std::string& path, std::string& error) { return Open(path, {}, error); }
  bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
  bool IsOpen() const { return _file != nullptr; }
  void Record(double seconds, const InputFrame& input,
              std::optional<std::uint64_t> state = std::nullopt);
  // Returns false (and logs) if any write failed.
  bool Close();
  long FrameCount() const { return _frames; }

 private:
  std::FILE* _file = nullptr;
  std::string _path;
  long _frames = 0;
  bool _failed = false;
};

// One frame as a line of the file, and back. ParseRecordedFrame names the field and what was
// expected in `error` ("/pointer/position: expected an array of two numbers").
std::string FormatRecordedFrame(const RecordedFrame& frame);
std::optional<RecordedFrame> ParseRecordedFrame(const std::string& line, std::string& error);

// Reads a whole recording. Errors read "file:line: /field: message". A last line cut short
// (a crash while writing) is dropped with a warning; anything else wrong fails the load.
std::optional<InputRecording> ReadInputRecording(const std::string& path, std::string& error);
std::optional<std::vector<RecordedFrame>> LoadInputRecording(const std::string& path,
                                                             std::string& error);
bool SaveInputRecording(const std::string& path, const std::vector<RecordedFrame>& frames,
                        std::string& error);

// Runs the scene through the recorded frames: each frame's input is set, then Scene::Frame runs
// with its seconds. Detaches any Input source first. Stops early when `keepRunning` says so
// (checked before each frame). Returns the number of frames run.
long ReplayInput(Scene& scene, const std::vector<RecordedFrame>& frames,
                 const std::function<bool()>& keepRunning = {});

}  // namespace platform
