/*
 * Plays one level with random input for a set time and collects what went wrong. PlaySoakRun seeds
 * the game's random numbers, opens a session, selects the level, installs RandomHands as the input
 * and lets RunAutoplay drive the frames, with CheckFrame called between them. The same seed feeds
 * both the game and the hands, so Line can print a command that repeats a failed run.
 */
#include "tools/soak/soak_run.h"

#include <fmt/format.h>

#include <memory>

#include "game/autoplay/run_state.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "tools/soak/frame_checks.h"
#include "tools/soak/random_hands.h"

namespace soak {
namespace {

// A broken frame usually breaks the next ones the same way: keep the start of the story.
constexpr std::size_t PROBLEMS_KEPT = 20;

}  // namespace

std::string SoakRunResult::Line(const SoakRunDesc& desc) const {
  std::string line =
      fmt::format("soak level={} seed={} frames={} objects={} height={:.3f} result={} {} {}",
                  desc.level, desc.seed, frames, peakObjects, report.height, report.result,
                  game::StateLine(stateHash), problems.empty() ? "ok" : "FAILED");
  for (const std::string& problem : problems) line += fmt::format("\n  {}", problem);
  if (!problems.empty()) {
    line += fmt::format("\n  again alone: slimeline-soak play --level {} --seed {} --seconds {}",
                        desc.level, desc.seed, desc.seconds);
  }
  return line;
}

SoakRunResult PlaySoakRun(const SoakRunDesc& desc) {
  SoakRunResult result;
  // The count belongs to the whole process, so only the difference from here on is charged to this
  // run.
  const std::size_t errorsBefore = platform::ErrorCount();
  const auto note = [&result](std::string problem) {
    if (result.problems.size() < PROBLEMS_KEPT) result.problems.push_back(std::move(problem));
  };

  // Before the session opens, so that random numbers drawn while it is being set up come from the
  // seed as well.
  platform::Random::Default().Reset(desc.seed);
  std::unique_ptr<game::GameSession> session = game::GameSession::Open(
      {.content = desc.content, .keepPrefsInMemory = true, .debugKeys = desc.debugKeys});
  if (!session) {
    note("the content does not load");
    return result;
  }
  game::LevelManager* levels = game::LevelManager::Default();
  if (!levels || desc.level < 0 || desc.level >= static_cast<int>(levels->Levels.size())) {
    note(fmt::format("no level {} in the level list", desc.level));
    return result;
  }
  levels->SelectLevel(desc.level, false);

  platform::Scene& scene = session->GetScene();
  scene.System<platform::Input>().SetSource(std::make_unique<RandomHands>(scene, desc.seed));
  // Taken after the level is selected and before the first frame, so the object bound reflects the
  // level as it starts.
  const FrameLimits limits = LimitsOf(scene);
  const auto check = [&] {
    result.peakObjects = std::max(result.peakObjects, scene.ObjectCount());
    const std::vector<std::string> problems = CheckFrame(scene, limits);
    for (const std::string& problem : problems) {
      note(fmt::format("frame {}: {}", scene.GetClock().FrameCount(), problem));
    }
  };
  // keepSceneInput leaves the RandomHands set above in charge of the input.
  result.report = game::RunAutoplay(
      scene, {.seconds = desc.seconds, .keepSceneInput = true, .betweenFrames = check});
  result.frames = scene.GetClock().FrameCount();
  // Read while the session still exists, because the scene reference comes from it and must not be
  // used after the reset below.
  result.stateHash = game::RunStateHash(scene);
  // Closed before the errors are counted, so that those logged while closing count too.
  session.reset();
  if (const std::size_t errors = platform::ErrorCount() - errorsBefore; errors > 0) {
    note(fmt::format("{} error(s) logged during the run", errors));
  }
  return result;
}

int LevelCount(const platform::ContentSearch& content) {
  // The session is held in a local so that it stays open while the level list is read. The result
  // is -1, not 0, when there is no session or no level manager, which keeps failure apart from an
  // empty list.
  const std::unique_ptr<game::GameSession> session =
      game::GameSession::Open({.content = content, .keepPrefsInMemory = true});
  const game::LevelManager* levels = session ? game::LevelManager::Default() : nullptr;
  return levels ? static_cast<int>(levels->Levels.size()) : -1;
}

}  // namespace soak
