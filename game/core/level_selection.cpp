#include "game/core/level_selection.h"

#include <algorithm>

namespace game {

int CorrectedLevelIndex(const LevelChoice& choice, int requestedIndex, platform::Random& random) {
  const int count = static_cast<int>(choice.hasTemplate.size());
  if (choice.editorMode)
    return requestedIndex >= 1 && requestedIndex <= count - 1 ? requestedIndex : 0;

  const int passed = std::max(choice.passedCount, 0);
  if (passed <= count - 1) return passed;
  if (count < 2) return random.Range(0, count);

  // Every level has been passed: draw among the playable entries other than the current one
  // (the current one only when it is the sole playable entry).
  int candidates = 0;
  for (int i = 0; i < count; ++i) {
    if (choice.hasTemplate[i] && i != choice.currentIndex) ++candidates;
  }
  if (candidates == 0) {
    const int only = NextPlayableLevel(choice.hasTemplate, choice.currentIndex);
    return only >= 0 ? only : random.Range(0, count);
  }
  int pick = random.Range(0, candidates);
  for (int i = 0; i < count; ++i) {
    if (!choice.hasTemplate[i] || i == choice.currentIndex) continue;
    if (pick-- == 0) return i;
  }
  return 0;
}

int NextPlayableLevel(std::span<const bool> hasTemplate, int index) {
  const int count = static_cast<int>(hasTemplate.size());
  if (count == 0) return -1;
  const int start = ((index % count) + count) % count;
  for (int step = 0; step < count; ++step) {
    const int i = (start + step) % count;
    if (hasTemplate[i]) return i;
  }
  return -1;
}

}  // namespace game
