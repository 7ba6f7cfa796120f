/*
 * Checks how the index of the level to play is chosen, through CorrectedLevelIndex and
 * NextPlayableLevel. The table cases cover the choices that have one possible answer, in play and
 * in editor mode. The plain tests cover the random draws made once the pass counter has run past
 * the list, and the search for an entry that has a template. The generators have fixed seeds, and
 * the draw tests check rules that hold for each draw, not particular random values.
 */
#include "game/core/level_selection.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

struct OrderedCase {
  const char* name;
  int count;
  int passed;
  bool editorMode;
  int requested;
  int expected;
};

class CorrectedIndex : public testing::TestWithParam<OrderedCase> {};

TEST_P(CorrectedIndex, FollowsTheListWhileTheCounterIsInside) {
  const auto& c = GetParam();
  // Just the first c.count entries are handed to the choice, so a case may not ask for more than
  // 16 levels.
  bool flags[16];
  std::fill(std::begin(flags), std::end(flags), true);
  platform::Random random(7);
  const LevelChoice choice{.hasTemplate = {flags, static_cast<std::size_t>(c.count)},
                           .currentIndex = 0,
                           .passedCount = c.passed,
                           .editorMode = c.editorMode};
  EXPECT_EQ(CorrectedLevelIndex(choice, c.requested, random), c.expected);
}

// In play the counter decides and the request doesn't count: passed 2 gives index 2 though 0 was
// requested. In editor mode the request decides, and 3 or -1, both outside 0 to 2, come back as 0.
INSTANTIATE_TEST_SUITE_P(
    LevelSelection, CorrectedIndex,
    testing::Values(OrderedCase{"FirstRunPlaysTheFirstLevel", 3, 0, false, 5, 0},
                    OrderedCase{"CounterPicksTheLevel", 3, 2, false, 0, 2},
                    OrderedCase{"RequestIgnoredInPlay", 3, 1, false, 0, 1},
                    OrderedCase{"NegativeCounterCountsAsZero", 3, -4, false, 2, 0},
                    OrderedCase{"SingleLevelAfterTheFirst", 1, 5, false, 0, 0},
                    OrderedCase{"EditorKeepsAnIndexInside", 3, 0, true, 2, 2},
                    OrderedCase{"EditorWrapsPastTheEnd", 3, 0, true, 3, 0},
                    OrderedCase{"EditorWrapsBelowOne", 3, 0, true, 0, 0},
                    OrderedCase{"EditorWrapsNegative", 3, 0, true, -1, 0}),
    named_cases::CaseName{});

TEST(LevelSelection, AfterEveryLevelIsPassedDrawsNeverTheSameTwiceInARow) {
  const bool flags[] = {true, true, true};
  platform::Random random(42);
  int current = 2;
  std::set<int> seen;
  for (int round = 0; round < 200; ++round) {
    // A counter of 3 is the first value past the last index, 2, so from here on the level is
    // drawn.
    const LevelChoice choice{.hasTemplate = flags, .currentIndex = current, .passedCount = 3};
    const int next = CorrectedLevelIndex(choice, current + 1, random);
    ASSERT_GE(next, 0);
    ASSERT_LT(next, 3);
    ASSERT_NE(next, current);
    seen.insert(next);
    current = next;
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(LevelSelection, RandomDrawsSkipEntriesWithoutATemplate) {
  const bool flags[] = {true, false, true, false};
  platform::Random random(3);
  for (int round = 0; round < 100; ++round) {
    // Entries 1 and 3 have no template and entry 0 is the current one, which leaves 2 as the sole
    // candidate.
    const LevelChoice choice{.hasTemplate = flags, .currentIndex = 0, .passedCount = 9};
    EXPECT_EQ(CorrectedLevelIndex(choice, 1, random), 2);
  }
  // The only playable entry is the current one: it is played again.
  const bool single[] = {false, true, false};
  const LevelChoice choice{.hasTemplate = single, .currentIndex = 1, .passedCount = 9};
  EXPECT_EQ(CorrectedLevelIndex(choice, 1, random), 1);
}

TEST(LevelSelection, NextPlayableLevelWraps) {
  const bool flags[] = {true, false, false, true};
  EXPECT_EQ(NextPlayableLevel(flags, 1), 3);
  EXPECT_EQ(NextPlayableLevel(flags, 3), 3);
  EXPECT_EQ(NextPlayableLevel(flags, 4), 0);
  // A start below zero wraps to the end of the list, so -1 begins at entry 3, not at entry 0.
  EXPECT_EQ(NextPlayableLevel(flags, -1), 3);
  const bool none[] = {false, false};
  EXPECT_EQ(NextPlayableLevel(none, 0), -1);
  EXPECT_EQ(NextPlayableLevel({}, 0), -1);
}

}  // namespace
}  // namespace game
