#pragma once

#include <span>

#include "platform/core/random.h"

namespace game {

// Which level of the list a selection puts in the scene; the rules of LevelManager apart from
// the scene, so that they can be checked alone. `hasTemplate[i]` tells whether entry i can be
// played.
struct LevelChoice {
  std::span<const bool> hasTemplate;
  int currentIndex = 0;
  // Stored "CurrentLevelCount": levels passed so far.
  int passedCount = 0;
  bool editorMode = false;
};

// The index a corrected selection uses. In play mode the requested index is not used: levels are
// played in list order while the counter is inside the list, then drawn at random, never the
// one just played twice in a row, and only among entries that can be played. A negative counter
// (an edited save) counts as 0.
int CorrectedLevelIndex(const LevelChoice& choice, int requestedIndex, platform::Random& random);

// The first entry from `index` on (wrapping) that can be played, or -1 when none can.
int NextPlayableLevel(std::span<const bool> hasTemplate, int index);

}  // namespace game
