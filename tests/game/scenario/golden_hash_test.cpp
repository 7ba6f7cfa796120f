// The same level, seed and input give the same run bit for bit: a careful player's first seconds
// of level 1 end in a state whose hash is known. A change of play that is meant changes the hash;
// then take the new value from the failure.
#include <gtest/gtest.h>

#include <cinttypes>
#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_state.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "tests/support/found.h"

namespace game {
namespace {

constexpr std::uint64_t SEED = 20261225;
// Before the finish: the ramp and its run are not part of this hash.
constexpr double SECONDS = 8.0;
constexpr std::uint64_t GOLDEN = 0xc7a5a439e2cfd7bb;

struct CarefulRun {
  std::string summary;
  std::uint64_t hash = 0;
};

CarefulRun PlayCarefulLevel1() {
  platform::Random::Default().Reset(SEED);
  const std::string source = SLIMELINE_SOURCE_DIR;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
  EXPECT_TRUE(session) << "the game's content does not load";
  if (!session) return {};
  Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  std::string error;
  auto script = platform::LoadInputScript(source + "/docs/scripts/careful_level1.json", error);
  EXPECT_TRUE(script) << error;
  if (!script) return {};
  platform::Scene& scene = session->GetScene();
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(*script)));
  const AutoplayReport report = RunAutoplay(scene, {.seconds = SECONDS, .keepSceneInput = true});
  return {report.SummaryLine(), RunStateHash(scene)};
}

TEST(GoldenHash, TheSameRunTwiceEndsInTheSameState) {
  const CarefulRun first = PlayCarefulLevel1();
  const CarefulRun second = PlayCarefulLevel1();
  EXPECT_EQ(first.summary, second.summary);
  EXPECT_EQ(StateLine(first.hash), StateLine(second.hash));
}

TEST(GoldenHash, ACarefulStartOfLevel1EndsInTheKnownState) {
  const CarefulRun run = PlayCarefulLevel1();
  EXPECT_EQ(StateLine(run.hash), StateLine(GOLDEN))
      << run.summary << "\nIf play was changed on purpose, set GOLDEN to 0x"
      << StateLine(run.hash).substr(6);
}

}  // namespace
}  // namespace game
