#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/autoplay/autoplay.h"
#include "platform/data/content_paths.h"

namespace soak {

struct SoakRunDesc {
  platform::ContentSearch content;
  int level = 0;           // index in the level list
  std::uint64_t seed = 0;  // the game's random numbers and the hands' both come from it
  double seconds = 120.0;  // game time before the run counts as timed out
  // F3 (cut) and F2 (fail) among the random keys; the same on every build, unlike the game's own
  // default.
  bool debugKeys = true;
};

struct SoakRunResult {
  game::AutoplayReport report;
  long frames = 0;
  std::size_t peakObjects = 0;
  std::uint64_t stateHash = 0;  // where the run ended (game::RunStateHash)
  // What broke, frame by frame (the first few of each frame); empty for a clean run.
  std::vector<std::string> problems;

  // "soak level=L seed=S frames=F objects=P height=H result=R state=X ok" or "... FAILED", with the
  // command that plays the run again alone.
  std::string Line(const SoakRunDesc& desc) const;
};

// Plays one level with random hands until the win, the fail or the time limit, checking every
// frame (see CheckFrame). Content errors logged during the run count as problems too. A broken
// engine rule stops the program (SLIMELINE_ASSERT, on in the sanitized build); print the run's
// line first so that its level and seed are known.
SoakRunResult PlaySoakRun(const SoakRunDesc& desc);

// The number of levels in the content's level list, or -1 when the content does not load.
int LevelCount(const platform::ContentSearch& content);

}  // namespace soak
