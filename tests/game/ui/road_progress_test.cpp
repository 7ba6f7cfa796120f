/*
 * Plays the first level to a win with a recorded input script and checks the progress bar on each
 * frame in which the runner moves. The autoplay loop calls a watcher between frames, which
 * compares the bar's fraction with the anchors of the fill and the mark and gathers the extremes.
 * The checks after the run then use what the watcher gathered, so they mean something only if the
 * run was won.
 */
#include "game/ui/road_progress.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script_file.h"
#include "tests/support/found.h"

namespace game {
namespace {

// A careful run of level 1 on the shipped in-run screen, watched frame by frame.
TEST(RoadProgress, TheFillFollowsTheRunnerFromTheStartPastTheRampsMarkToTheTop) {
  const std::string source = SLIMELINE_SOURCE_DIR;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = source + "/content"}, .keepPrefsInMemory = true});
  ASSERT_TRUE(session) << "the game's content does not load";
  Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  platform::Scene& scene = session->GetScene();
  std::string error;
  auto script = platform::LoadInputScript(source + "/docs/scripts/careful_level1.json", error);
  ASSERT_TRUE(script) << error;
  // The script becomes the scene's input source before the run starts, and keepSceneInput below
  // tells the autoplay to play with it.
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(*script)));
  const RoadProgressBar& bar =
      *Found(scene.Find("Screens/Process/Safe/Progress"), "the progress bar")
           .GetComponent<RoadProgressBar>();
  const platform::RectTransform& fill =
      *Found(scene.Find("Screens/Process/Safe/Progress/Fill"), "the fill")
           .GetComponent<platform::RectTransform>();
  const platform::RectTransform& mark =
      *Found(scene.Find("Screens/Process/Safe/Progress/FinishMark"), "the mark")
           .GetComponent<platform::RectTransform>();

  // No fraction is negative, so -1 marks that the finish has not been met yet.
  float last = 0.0f, highest = 0.0f, atTheFinish = -1.0f;
  bool running = false, sawTheFill = false;
  const auto watch = [&] {
    const Player* runner = Player::Default();
    // Frames without a moving runner are skipped, so the bar is judged only while there is a run
    // to follow.
    if (!runner || !runner->IsMoving()) return;
    running = true;
    EXPECT_GE(bar.Fraction(), last - 1e-4f) << "the fill went back";
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, bar.Fraction());
    EXPECT_FLOAT_EQ(mark.AnchorMin().x, bar.FinishStart());
    // Only the first frame in finish mode is recorded; later ones would give a point further up
    // the ramp.
    if (runner->IsFinishMode() && atTheFinish < 0.0f) atTheFinish = bar.Fraction();
    // A bar that jumped from nearly empty to nearly full would never be seen between 0.2 and 0.6.
    sawTheFill = sawTheFill || (bar.Fraction() > 0.2f && bar.Fraction() < 0.6f);
    last = bar.Fraction();
    highest = std::max(highest, last);
  };
  const AutoplayReport report =
      RunAutoplay(scene, {.keepSceneInput = true, .betweenFrames = watch});
  ASSERT_EQ(report.result, "win");
  // Without this a watcher that returned early every time would pass, having checked nothing.
  EXPECT_TRUE(running);
  EXPECT_TRUE(sawTheFill);
  // The ramp is a short part of the way; the mark sits where the runner met it.
  EXPECT_GT(bar.FinishStart(), 0.7f);
  EXPECT_LT(bar.FinishStart(), 1.0f);
  EXPECT_NEAR(atTheFinish, bar.FinishStart(), 0.01f);
  EXPECT_GT(highest, 0.97f);  // the top stage, a little before the ramp's end
}

}  // namespace
}  // namespace game
