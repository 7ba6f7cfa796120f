/*
 * Selects each level in turn, runs one frame and compares the road lengths; a level without a road
 * counts as 0.
 */
#include "bench/longest_level.h"

#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/road_singleton.h"
#include "platform/path/path.h"

namespace bench {

int LongestLevelIn(game::GameSession& session) {
  game::LevelManager* levels = game::LevelManager::Default();
  if (!levels) return -1;
  int longest = -1;
  float longestLength = 0.0f;
  for (int i = 0; i < static_cast<int>(levels->Levels.size()); ++i) {
    levels->SelectLevel(i, false);
    session.GetScene().Frame(1.0f / 60.0f);
    const game::RoadSingleton* road = game::RoadSingleton::Default();
    const float length = road && road->Spline() ? road->Spline()->Length() : 0.0f;
    // The first level is taken even at length 0; of equal roads the earlier one wins.
    if (longest < 0 || length > longestLength) {
      longest = i;
      longestLength = length;
    }
  }
  return longest;
}

}  // namespace bench
