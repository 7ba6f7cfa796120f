#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_recording.h"
#include "platform/core/scene.h"
#include "platform/input/input_recording.h"

namespace app {

// Reads --replay's file and starts the run as it was recorded: the recording's level and seed
// fill in --level and --seed where they were not given. Flags that contradict the recording are an
// error (a replay of another level or seed can only diverge). On failure `error` says why.
std::optional<platform::InputRecording> LoadReplay(const std::string& path,
                                                   std::optional<int>& level, std::uint64_t& seed,
                                                   bool seedGiven, std::string& error);

// Plays a replay headless as it was recorded and prints its result line (an autoplay recording)
// and state line, then where it diverged if it did. Returns the exit status: 0 when it reproduced
// the recording, 1 when not.
int ReplayHeadless(platform::Scene& scene, const platform::InputRecording& recording,
                   const std::string& path, game::AutoplayDesc desc);

// --replay in a window: the recorded frames replace the window's input and time, each frame is
// compared with its recorded state, and once they run out the state line (and where the replay
// diverged) is printed and the player plays on from there.
class WindowReplay {
 public:
  WindowReplay(const platform::InputRecording& recording, std::string path)
      : _recording(recording), _path(std::move(path)), _checker(_recording.frames) {}

  std::optional<platform::RecordedFrame> NextFrame();
  void AfterFrame(platform::Scene& scene);
  // The exit status: 1 when the replay diverged (or the window closed before it ended).
  int Status() const { return _reported && !_report.divergence ? 0 : 1; }

 private:
  void Report(platform::Scene& scene);

  const platform::InputRecording& _recording;
  std::string _path;
  game::ReplayChecker _checker;
  game::ReplayReport _report;
  std::size_t _next = 0;
  bool _reported = false;
};

// Starts --record's file for a run of the current level; nothing when the flag was not given.
// Returns false (with `error`) when the file cannot be written.
bool StartRecording(game::RunRecorder& recorder, const std::string& path,
                    const platform::RecordingHeader& header, std::string& error);

}  // namespace app
