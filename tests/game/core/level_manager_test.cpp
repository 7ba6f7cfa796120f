/*
 * Loads small scenes whose level list points at marker templates and checks which level the
 * manager puts in the scene and what it stores in the preferences. Two stored numbers matter: a
 * counter of passed levels, which picks the level at load and, plus one, gives the number shown,
 * and the last index, written when the manager is destroyed. The fixture's preferences outlive
 * Unload, so a test can store values before Load or load again to see what is read back. The scene
 * must be written before Load, since the level is chosen while loading.
 */
#include "game/core/level_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// Tells which level template an instance came from.
class LevelMark final : public platform::Component {
 public:
  int id = -1;
};

class LevelManagerTest : public testing::Test {
 protected:
  // Registers the marker before any template is read and writes three levels whose id equals their
  // list position, so an id found in the scene can be compared with an index. Doubled braces are
  // fmt's escape for literal ones.
  LevelManagerTest() {
    _game.registry.Register<LevelMark>("LevelMark").Field("id", &LevelMark::id);
    for (int i = 0; i < 3; ++i) {
      _game.Write(fmt::format("levels/level{}.json", i),
                  fmt::format(R"({{"format": "slimeline-template", "version": 1,
                    "components": [{{"type": "LevelMark", "id": {}}}]}})",
                              i));
    }
  }

  // A scene whose level list is `levels` (JSON list items).
  void WriteScene(std::string_view levels) {
    _game.Write("scene.json", fmt::format(R"({{"format": "slimeline-scene", "version": 1,
      "objects": [{{"name": "Levels", "components": [{{"type": "LevelManager",
        "Levels": [{}]}}]}}]}})",
                                          levels));
  }
  void WriteThreeLevels() {
    WriteScene(R"({"LevelPrefab": "levels/level0"}, {"LevelPrefab": "levels/level1"},
                  {"LevelPrefab": "levels/level2"})");
  }

  LevelManager& Manager() { return Found(LevelManager::Default(), "LevelManager"); }
  // The id of the level in the scene, or -1.
  int LevelInScene() {
    platform::Transform& t = Manager().GetTransform();
    // The manager parents its level instance to itself; two children, such as an old level left
    // beside the new one, count as a failure too and give -1.
    if (t.ChildCount() != 1) return -1;
    const LevelMark* mark = t.Child(0).Owner().GetComponent<LevelMark>();
    return mark ? mark->id : -1;
  }
  // -99 stands for a key never written, apart from the stored values the tests expect.
  int Stored(std::string_view key) { return _game.prefs.GetInt(key, -99); }

  test::GameContent _game;
};

TEST_F(LevelManagerTest, AFirstRunPlaysTheFirstLevelAsLevelOne) {
  WriteThreeLevels();
  ASSERT_TRUE(_game.Load()) << _game.errors;
  EXPECT_EQ(LevelInScene(), 0);
  EXPECT_EQ(Manager().CurrentLevelIndex, 0);
  EXPECT_EQ(Manager().CurrentLevelCount(), 1);
}

TEST_F(LevelManagerTest, NextLevelCountsAndThenDrawsAtRandomNeverTheSameTwice) {
  WriteThreeLevels();
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // The first two calls move to indices 1 and 2. The third takes the counter to 3, past the list
  // of three, so the level is drawn at random and its id is not checked.
  for (int passed = 1; passed <= 3; ++passed) {
    Manager().NextLevel();
    EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LEVEL_ID), passed);
    EXPECT_EQ(Manager().CurrentLevelCount(), passed + 1);
    if (passed < 3) {
      EXPECT_EQ(LevelInScene(), passed);
    }
  }
  int previous = LevelInScene();
  // An even draw that allowed repeats would get through 30 rounds with three levels about five
  // times in a million, (2/3)^30.
  for (int round = 0; round < 30; ++round) {
    Manager().NextLevel();
    ASSERT_NE(LevelInScene(), previous);
    ASSERT_EQ(Manager().GetTransform().ChildCount(), 1u);
    previous = LevelInScene();
  }
}

TEST_F(LevelManagerTest, RestartReloadsTheSameIndexWithoutCounting) {
  WriteThreeLevels();
  ASSERT_TRUE(_game.Load()) << _game.errors;
  Manager().NextLevel();
  ASSERT_EQ(Manager().GetTransform().ChildCount(), 1u);
  platform::Object* before = &Manager().GetTransform().Child(0).Owner();
  // The Ref turns false once its object is destroyed, so the check below need not touch the old
  // instance through the raw pointer.
  platform::Ref<platform::Object> old = before;
  Manager().RestartLevel();
  EXPECT_FALSE(old) << "the old instance is destroyed at once";
  EXPECT_EQ(LevelInScene(), 1);
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LEVEL_ID), 1);
}

TEST_F(LevelManagerTest, TheLastIndexIsStoredOnDestructionAndReadBack) {
  WriteThreeLevels();
  ASSERT_TRUE(_game.Load()) << _game.errors;
  Manager().NextLevel();
  Manager().NextLevel();
  _game.Unload();
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LAST_INDEX), 2);

  // In editor mode the stored index would be taken; in play the counter decides.
  ASSERT_TRUE(_game.Load()) << _game.errors;
  EXPECT_EQ(LevelInScene(), 2);
  _game.scene->Quit();
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LAST_INDEX), 2);
}

// The counter passes the end of a list of one at the first call, and a draw that avoids the
// current level has nothing left, so the same level has to come back. Its id is 1 though its index
// is 0.
TEST_F(LevelManagerTest, ASingleLevelIsPlayedAgainAndAgain) {
  WriteScene(R"({"LevelPrefab": "levels/level1"})");
  ASSERT_TRUE(_game.Load()) << _game.errors;
  for (int i = 0; i < 3; ++i) {
    Manager().NextLevel();
    EXPECT_EQ(LevelInScene(), 1);
  }
}

TEST_F(LevelManagerTest, EditorModeKeepsTheCounterAndWrapsToTheFirstLevel) {
  WriteThreeLevels();
  ASSERT_TRUE(_game.Load()) << _game.errors;
  Manager().editorMode = true;
  Manager().SelectLevel(2, true);
  EXPECT_EQ(LevelInScene(), 2);
  // 2 + 1 is past the list and wraps to 0; the counter stays unwritten, hence -99. Below, -1 with
  // correction also gives 0.
  Manager().NextLevel();
  EXPECT_EQ(LevelInScene(), 0);
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LEVEL_ID), -99);
  Manager().SelectLevel(-1, true);
  EXPECT_EQ(LevelInScene(), 0);
}

TEST_F(LevelManagerTest, AStoredCountBelowZeroPlaysTheFirstLevel) {
  WriteThreeLevels();
  _game.prefs.SetInt(LevelManager::PREFS_KEY_LEVEL_ID, -5);
  _game.prefs.SetInt(LevelManager::PREFS_KEY_LAST_INDEX, 40);
  ASSERT_TRUE(_game.Load()) << _game.errors;
  EXPECT_EQ(LevelInScene(), 0);
  EXPECT_EQ(Manager().CurrentLevelCount(), 1);
}

struct OutsideCase {
  const char* name;
  // Stored as the last index before the game starts, or else asked for without correction.
  bool stored;
  int index;
};

class IndexOutsideTheList : public LevelManagerTest,
                            public testing::WithParamInterface<OutsideCase> {};

// An edited save or a stray caller names no level of the list: the counter's level is played,
// or the one in the scene stays, and what is stored at the end is an index of the list again.
TEST_P(IndexOutsideTheList, LeavesTheCountersLevelInPlay) {
  const OutsideCase& c = GetParam();
  WriteThreeLevels();
  // A counter of 1 gives an expected level that differs from index 0, so a fall back to the first
  // level would not pass for the right one.
  _game.prefs.SetInt(LevelManager::PREFS_KEY_LEVEL_ID, 1);
  if (c.stored) _game.prefs.SetInt(LevelManager::PREFS_KEY_LAST_INDEX, c.index);
  platform::LogCapture log;
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // The stored case is settled during Load without a log line; the direct request is refused with
  // one.
  if (!c.stored) Manager().SelectLevel(c.index, false);

  EXPECT_EQ(log.Count("level.no_prefab"), c.stored ? 0u : 1u);
  EXPECT_EQ(LevelInScene(), 1);
  EXPECT_EQ(Manager().CurrentLevelIndex, 1);
  // Restarting plays the current index again, so a bad index kept inside the manager would show up
  // here.
  Manager().RestartLevel();
  EXPECT_EQ(LevelInScene(), 1);
  _game.Unload();
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LAST_INDEX), 1);
}

INSTANTIATE_TEST_SUITE_P(
    LevelManager, IndexOutsideTheList,
    testing::Values(
        OutsideCase{"StoredPastTheEnd", true, 3}, OutsideCase{"StoredFarPastTheEnd", true, 40},
        OutsideCase{"StoredNegative", true, -1},
        OutsideCase{"StoredAtTheHighestInt", true, std::numeric_limits<int>::max()},
        OutsideCase{"StoredAtTheLowestInt", true, std::numeric_limits<int>::min()},
        OutsideCase{"UncorrectedPastTheEnd", false, 3},
        OutsideCase{"UncorrectedNegative", false, -1},
        OutsideCase{"UncorrectedAtTheHighestInt", false, std::numeric_limits<int>::max()},
        OutsideCase{"UncorrectedAtTheLowestInt", false, std::numeric_limits<int>::min()}),
    named_cases::CaseName{});

TEST_F(LevelManagerTest, AnEntryWithoutATemplateIsLoggedAndSkipped) {
  WriteScene(R"({"LevelPrefab": "levels/level0"}, {"LevelPrefab": null},
                {"LevelPrefab": "levels/level2"})");
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // Started after Load, so the counts below cover the calls made here.
  platform::LogCapture log;
  // The counter reaches the gap: the red line, then the next level that can be played.
  Manager().NextLevel();
  ASSERT_EQ(log.Count("level.no_prefab"), 1u);
  EXPECT_EQ(log.Find("level.no_prefab")->text, "<color=red>There is no prefab attached!</color>");
  EXPECT_EQ(LevelInScene(), 2);
  EXPECT_EQ(Manager().CurrentLevelIndex, 2);

  // Without correction the selection is abandoned and the level stays.
  Manager().SelectLevel(1, false);
  EXPECT_EQ(log.Count("level.no_prefab"), 2u);
  EXPECT_EQ(LevelInScene(), 2);
  EXPECT_EQ(Manager().CurrentLevelIndex, 2);
}

TEST_F(LevelManagerTest, AListWithNothingToPlayIsReported) {
  WriteScene(R"({"LevelPrefab": null})");
  // Captured before Load, since the empty list is reported while loading.
  platform::LogCapture log;
  ASSERT_TRUE(_game.Load()) << _game.errors;
  EXPECT_TRUE(log.Has("level.empty_list"));
  EXPECT_EQ(Manager().GetTransform().ChildCount(), 0u);
}

// The number shown is the stored one plus one, and both stop at the highest int: INT_TOP - 1 shows
// INT_TOP, the next level stores INT_TOP, and the number shown then stays there.
struct StoredCountCase {
  const char* name;
  int stored;
  int shown;
  int storedAfterNext;
  int shownAfterNext;
};

class LevelManagerStoredCount : public LevelManagerTest,
                                public testing::WithParamInterface<StoredCountCase> {};

// An edited save can hold any int: the number shown and the counter stored never wrap round to
// the lowest int, which would show a negative level and send progress back to level 1.
TEST_P(LevelManagerStoredCount, ShowsAndStoresTheNextNumberWithoutWrapping) {
  WriteThreeLevels();
  _game.prefs.SetInt(LevelManager::PREFS_KEY_LEVEL_ID, GetParam().stored);
  ASSERT_TRUE(_game.Load()) << _game.errors;
  EXPECT_EQ(Manager().CurrentLevelCount(), GetParam().shown);
  Manager().NextLevel();
  EXPECT_EQ(Stored(LevelManager::PREFS_KEY_LEVEL_ID), GetParam().storedAfterNext);
  EXPECT_EQ(Manager().CurrentLevelCount(), GetParam().shownAfterNext);
  // Counters past the list draw a level at random, so the check is that some level is in the
  // scene, as -1 would mean none.
  EXPECT_GE(LevelInScene(), 0);
}

constexpr int INT_TOP = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    LevelManagerTest, LevelManagerStoredCount,
    testing::Values(StoredCountCase{"InTheList", 1, 2, 2, 3},
                    StoredCountCase{"TwoBelowTheTop", INT_TOP - 2, INT_TOP - 1, INT_TOP - 1,
                                    INT_TOP},
                    StoredCountCase{"OneBelowTheTop", INT_TOP - 1, INT_TOP, INT_TOP, INT_TOP},
                    StoredCountCase{"AtTheTop", INT_TOP, INT_TOP, INT_TOP, INT_TOP}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
