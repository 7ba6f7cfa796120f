#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/autoplay/autoplay.h"
#include "platform/core/scene.h"
#include "platform/input/input_recording.h"

namespace game {

// What played a recording's frames (RecordingHeader::driver): RunAutoplay, whose run ends with
// its level, or a loop that ran the frames one by one (a plain headless run, a window). A
// recording without one ran frame by frame.
inline constexpr const char* DRIVER_AUTOPLAY = "autoplay";
inline constexpr const char* DRIVER_FRAMES = "frames";

// Writes a run as it plays: after each frame, the input the frame saw, its seconds and the
// run's state hash (so a replay can say where it went another way).
class RunRecorder {
 public:
  bool Open(const std::string& path, const platform::RecordingHeader& header, std::string& error);
  // Records every frame the scene has run since the last call (none or one, called between
  // frames); `seconds` is what the frame was given.
  void AfterFrame(platform::Scene& scene, double seconds);
  // Returns false (and logs) when a write failed.
  bool Close() { return _recorder.Close(); }
  long FrameCount() const { return _recorder.FrameCount(); }

 private:
  platform::InputRecorder _recorder;
  long _recordedUpTo = 0;  // the clock's frame count at the last recorded frame
};

// Where a replay first went another way than its recording.
struct ReplayDivergence {
  long frame = 0;                         // 1 for the first frame
  std::optional<std::uint64_t> recorded;  // empty: the recording had ended by then
  std::optional<std::uint64_t> replayed;  // empty: the replay had ended by then

  // "the replay diverged at frame N: recorded state=…, replayed state=…"
  std::string Message() const;
};

struct ReplayReport {
  std::optional<AutoplayReport> run;  // how the level ended; only for an autoplay recording
  std::uint64_t finalState = 0;
  long frames = 0;         // frames the replay ran
  long checkedFrames = 0;  // of those, frames the recording had a state hash for
  std::optional<ReplayDivergence> divergence;
};

// Compares each frame a scene runs with its recorded state and keeps the first that differs. Call
// AfterFrame between frames (and once after the last), AtEnd once the replay is over.
class ReplayChecker {
 public:
  explicit ReplayChecker(const std::vector<platform::RecordedFrame>& frames) : _frames(frames) {}
  void AfterFrame(platform::Scene& scene, ReplayReport& report) const;
  // A replay that ended before its recording did.
  void AtEnd(ReplayReport& report) const;

 private:
  const std::vector<platform::RecordedFrame>& _frames;
};

// Plays the recording's input into the scene frame by frame and compares the state after each
// frame with the recorded one. An autoplay recording plays the way RunAutoplay plays a level (the
// same end, the same report); any other plays exactly its frames, each with its seconds. The level
// and the seed must have been set as the header says before the scene was made. `desc.seconds`
// and `desc.screenSize` are taken from the header where it has them.
ReplayReport ReplayRun(platform::Scene& scene, const platform::InputRecording& recording,
                       AutoplayDesc desc = {});

}  // namespace game
