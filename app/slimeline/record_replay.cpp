/*
 * Ties recorded input to a run, headless or in a window. LoadReplay reads and vets a recording;
 * ReplayHeadless then plays it in one call, while WindowReplay hands out one frame at a time
 * through NextFrame and checks the scene in AfterFrame. WindowReplay keeps a reference to the
 * recording, so the recording must outlive it. StartRecording works the other way and opens the
 * file for a new run.
 */
#include "app/slimeline/record_replay.h"

#include <fmt/format.h>

#include <cstdio>

#include "game/autoplay/run_state.h"

namespace app {

std::optional<platform::InputRecording> LoadReplay(const std::string& path,
                                                   std::optional<int>& level, std::uint64_t& seed,
                                                   bool seedGiven, std::string& error) {
  std::optional<platform::InputRecording> recording = platform::ReadInputRecording(path, error);
  if (!recording) return std::nullopt;
  const platform::RecordingHeader& header = recording->header;
  if (header.level) {
    if (level && *level != *header.level) {
      error = fmt::format("--level {}: {} was recorded on level {}", *level, path, *header.level);
      return std::nullopt;
    }
    // Written before the later checks, so a seed or driver error can return with level already
    // filled in; use level and seed only when a recording comes back.
    level = header.level;
  }
  if (header.seed) {
    // A plain integer cannot show that it was left unset, so seedGiven keeps a default seed from
    // counting as a conflict.
    if (seedGiven && seed != *header.seed) {
      error = fmt::format("--seed {}: {} was recorded with seed {}", seed, path, *header.seed);
      return std::nullopt;
    }
    seed = *header.seed;
  }
  if (header.driver && *header.driver != game::DRIVER_AUTOPLAY &&
      *header.driver != game::DRIVER_FRAMES) {
    error = fmt::format("{}:1: /driver: expected \"{}\" or \"{}\", got \"{}\"", path,
                        game::DRIVER_AUTOPLAY, game::DRIVER_FRAMES, *header.driver);
    return std::nullopt;
  }
  for (const platform::RecordedFrame& frame : recording->frames) {
    // A missing driver also breaks out here, so only autoplay recordings need equal frame times.
    // The comparison is exact, and front() is reached only when there is a frame.
    if (header.driver != game::DRIVER_AUTOPLAY) break;
    if (frame.seconds != recording->frames.front().seconds) {
      error = fmt::format(
          "{}: an autoplay recording whose frame times vary; expected the same seconds in every "
          "frame",
          path);
      return std::nullopt;
    }
  }
  return recording;
}

int ReplayHeadless(platform::Scene& scene, const platform::InputRecording& recording,
                   const std::string& path, game::AutoplayDesc desc) {
  const game::ReplayReport report = game::ReplayRun(scene, recording, std::move(desc));
  if (report.run) std::printf("%s\n", report.run->SummaryLine().c_str());
  std::printf("%s\n", game::StateLine(report.finalState).c_str());
  if (report.divergence) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), report.divergence->Message().c_str());
    return 1;
  }
  if (report.checkedFrames == 0) {
    std::fprintf(stderr, "%s: the recording holds no state hashes; nothing was compared\n",
                 path.c_str());
  }
  return 0;
}

std::optional<platform::RecordedFrame> WindowReplay::NextFrame() {
  if (_next >= _recording.frames.size()) return std::nullopt;
  return _recording.frames[_next++];
}

void WindowReplay::AfterFrame(platform::Scene& scene) {
  if (_reported) return;
  _checker.AfterFrame(scene, _report);
  // With three recorded frames the report comes after the third. _reported then keeps the frames
  // the player adds from being checked.
  if (_report.frames >= static_cast<long>(_recording.frames.size())) Report(scene);
}

void WindowReplay::Report(platform::Scene& scene) {
  _reported = true;
  std::printf("%s\n", game::StateLine(game::RunStateHash(scene)).c_str());
  if (_report.divergence) {
    std::fprintf(stderr, "%s: %s\n", _path.c_str(), _report.divergence->Message().c_str());
  }
  // The window goes on running, so buffered output could otherwise stay unseen until exit.
  std::fflush(stdout);
}

bool StartRecording(game::RunRecorder& recorder, const std::string& path,
                    const platform::RecordingHeader& header, std::string& error) {
  if (path.empty()) return true;
  return recorder.Open(path, header, error);
}

}  // namespace app
