/*
 * Checks what loading a scene with a ScriptableInitializer or an Analytics component publishes and
 * logs. The fixture writes two tuning assets, a test writes scene.json before it calls Load, and
 * the outcome is read from GameDataMain::Default() and from a LogCapture opened before the load.
 */
#include "game/core/startup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/core/game_data_main.h"
#include "platform/core/log.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game {
namespace {

class StartupTest : public testing::Test {
 protected:
  StartupTest() {
    _game.Write("data/tuning_a.json", test::TUNING);
    std::string other(test::TUNING);
    // The 17 is the length of the text searched for, so the two must change together. If TUNING no
    // longer held that text, find would return npos and replace would throw.
    other.replace(other.find("\"playerSpeed\": 10"), 17, "\"playerSpeed\": 33");
    _game.Write("data/tuning_b.json", other);
  }
  // The text goes unchanged between the brackets of _dataHolders: quoted paths separated by
  // commas, or nothing for an empty list. Doubled braces are fmt's way of writing single ones.
  bool LoadWith(std::string_view holders) {
    _game.Write("scene.json", fmt::format(R"({{"format": "slimeline-scene", "version": 1,
      "objects": [{{"name": "Start-up", "components": [{{"type": "ScriptableInitializer",
        "_dataHolders": [{}]}}]}}]}})",
                                          holders));
    return _game.Load();
  }

  test::GameContent _game;
};

TEST_F(StartupTest, TheLaterOfTwoTuningAssetsWins) {
  ASSERT_TRUE(LoadWith(R"("data/tuning_a", "data/tuning_b")")) << _game.errors;
  ASSERT_TRUE(GameDataMain::Default());
  EXPECT_FLOAT_EQ(Found(GameDataMain::Default(), "GameDataMain").playerSpeed, 33.0f);
  EXPECT_FLOAT_EQ(Found(GameDataMain::Default(), "GameDataMain").startHeight, 2.0f);
}

TEST_F(StartupTest, AnEmptyListPublishesNothingAndLogsNothing) {
  {
    // The inner block ends this capture before the second load opens its own.
    platform::LogCapture log;
    ASSERT_TRUE(LoadWith("")) << _game.errors;
    EXPECT_EQ(GameDataMain::Default(), nullptr);
    EXPECT_TRUE(log.Records().empty());
  }
  // After a start-up that published the tuning, an empty one leaves it in place.
  _game.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "objects": [
      {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
        "_dataHolders": ["data/tuning_a"]}]},
      {"name": "Second start-up", "components": [{"type": "ScriptableInitializer",
        "_dataHolders": []}]}]})");
  platform::LogCapture log;
  ASSERT_TRUE(_game.Load()) << _game.errors;
  ASSERT_NE(GameDataMain::Default(), nullptr);
  EXPECT_FLOAT_EQ(Found(GameDataMain::Default(), "GameDataMain").playerSpeed, 10.0f);
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(StartupTest, AnalyticsLogsBeforeSettingUpTheServicesOnce) {
  _game.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "objects": [{"name": "Analytics", "components": [{"type": "Analytics"}]}]})");
  platform::LogCapture log;
  ASSERT_TRUE(_game.Load()) << _game.errors;
  // The exact count shows that the set-up is logged once, not merely that it is logged.
  ASSERT_EQ(log.Records().size(), 2u);
  EXPECT_EQ(log.Records()[0].text, "NOVU SETUP!");
  EXPECT_EQ(log.Records()[1].id, "services.setup");
}

}  // namespace
}  // namespace game
