/*
 * Records a run frame by frame and replays it to find the first frame where the scene's state hash
 * differs. RunRecorder stores each frame's input, length and hash; ReplayRun feeds the input back
 * through RecordedHands while ReplayChecker compares hashes and writes to the report. An autoplay
 * recording runs through RunAutoplay, any other through a plain loop over its frames. The checker
 * keeps its place in the report, so one report must serve the whole replay.
 */
#include "game/autoplay/run_recording.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "game/autoplay/run_state.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace game {
namespace {

// Plays the recorded frames' input, one per frame; once they run out, hands off.
class RecordedHands final : public platform::InputSource {
 public:
  // Holds the frames by reference, so they must outlive this source.
  explicit RecordedHands(const std::vector<platform::RecordedFrame>& frames) : _frames(frames) {}

  platform::InputFrame FrameAt(double /*gameSeconds*/) override {
    if (_next >= _frames.size()) return {};
    return _frames[_next++].input;
  }

 private:
  const std::vector<platform::RecordedFrame>& _frames;
  std::size_t _next = 0;
};

std::string StateOrNone(const std::optional<std::uint64_t>& state, const char* none) {
  return state ? StateLine(*state) : std::string(none);
}

void Diverge(ReplayReport& report, long frame, std::optional<std::uint64_t> recorded,
             std::optional<std::uint64_t> replayed) {
  // Only the first difference is kept, since later ones may just follow from it.
  if (!report.divergence) report.divergence = ReplayDivergence{frame, recorded, replayed};
}

}  // namespace

void ReplayChecker::AfterFrame(platform::Scene& scene, ReplayReport& report) const {
  const long frame = scene.GetClock().FrameCount();
  // A repeated call with no new frame in between stops here, so no frame is counted as checked
  // twice.
  if (frame <= report.frames) return;
  report.frames = frame;
  // The count is 1 after the first frame, whose record is at index 0.
  const auto index = static_cast<std::size_t>(frame - 1);
  if (index >= _frames.size()) {
    // Played on past the recording's end: its last frame's state says where it should have
    // stopped.
    if (!_frames.empty() && _frames.back().state) {
      Diverge(report, frame, std::nullopt, RunStateHash(scene));
    }
    return;
  }
  const std::optional<std::uint64_t>& recorded = _frames[index].state;
  if (!recorded) return;
  ++report.checkedFrames;
  const std::uint64_t replayed = RunStateHash(scene);
  if (replayed != *recorded) Diverge(report, frame, recorded, replayed);
}

void ReplayChecker::AtEnd(ReplayReport& report) const {
  if (report.frames < static_cast<long>(_frames.size()) && _frames.back().state) {
    // With 100 frames recorded and 90 run, this reports frame 91 with the state at index 90.
    Diverge(report, report.frames + 1, _frames[report.frames].state, std::nullopt);
  }
}

bool RunRecorder::Open(const std::string& path, const platform::RecordingHeader& header,
                       std::string& error) {
  // Each recording counts afresh, or frames up to the old mark would be skipped.
  _recordedUpTo = 0;
  return _recorder.Open(path, header, error);
}

void RunRecorder::AfterFrame(platform::Scene& scene, double seconds) {
  const long frame = scene.GetClock().FrameCount();
  if (!_recorder.IsOpen() || frame <= _recordedUpTo) return;
  _recordedUpTo = frame;
  // Still the input of the frame that has just run: the next frame has not asked yet.
  _recorder.Record(seconds, scene.System<platform::Input>().Frame(), RunStateHash(scene));
}

std::string ReplayDivergence::Message() const {
  return fmt::format("the replay diverged at frame {}: recorded {}, replayed {}", frame,
                     StateOrNone(recorded, "nothing (the recording had ended)"),
                     StateOrNone(replayed, "nothing (the run had ended)"));
}

ReplayReport ReplayRun(platform::Scene& scene, const platform::InputRecording& recording,
                       AutoplayDesc desc) {
  const platform::RecordingHeader& header = recording.header;
  if (header.seconds) desc.seconds = *header.seconds;
  if (header.screen) desc.screenSize = *header.screen;
  // The autoplay settings hold one frame length, so the first frame's stands for the whole run.
  if (!recording.frames.empty()) desc.frameSeconds = recording.frames.front().seconds;
  desc.keepSceneInput = true;
  scene.System<platform::Input>().SetSource(std::make_unique<RecordedHands>(recording.frames));

  ReplayReport report;
  ReplayChecker checker(recording.frames);
  if (header.driver != DRIVER_AUTOPLAY) {
    // In the recorder's order: each frame is checked before the next runs, the last after the
    // quit hooks.
    scene.System<platform::Canvas>().SetScreenSize(desc.screenSize);
    for (const platform::RecordedFrame& frame : recording.frames) {
      // Checks the frame run in the previous pass; the last one is left for the call after Quit.
      checker.AfterFrame(scene, report);
      scene.Frame(frame.seconds);
    }
    scene.Quit();
    checker.AfterFrame(scene, report);
    report.finalState = RunStateHash(scene);
    return report;
  }
  // The caller's own hook still runs, but after the check, so what it changes is not in that
  // frame's hash.
  std::function<void()> outer = std::move(desc.betweenFrames);
  desc.betweenFrames = [&] {
    checker.AfterFrame(scene, report);
    if (outer) outer();
  };
  report.run = RunAutoplay(scene, desc);
  // Picks up a last frame that no hook call followed; one already checked is skipped. AtEnd comes
  // after, as it relies on the frame count this leaves.
  checker.AfterFrame(scene, report);
  checker.AtEnd(report);
  report.finalState = RunStateHash(scene);
  return report;
}

}  // namespace game
