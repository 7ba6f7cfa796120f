/*
 * Checks that FocusPause stops the scene's clock while away and restarts it on return, unless the
 * clock was already paused.
 */
#include "platform/app/focus_pause.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"

namespace platform {
namespace {

TEST(FocusPause, StopsGameTimeWhileAwayAndResumesOnReturn) {
  Scene scene;
  FocusPause focus(scene);
  scene.Frame(0.1);
  const float before = scene.GetClock().Time();
  focus.Away();
  focus.Away();  // focus lost, then minimised: one pause
  scene.Frame(0.1);
  EXPECT_FLOAT_EQ(scene.GetClock().Time(), before);
  focus.Back();
  scene.Frame(0.1);
  EXPECT_GT(scene.GetClock().Time(), before);
  EXPECT_FALSE(scene.GetClock().Paused());
}

TEST(FocusPause, LeavesAPauseOfTheGamesOwn) {
  Scene scene;
  FocusPause focus(scene);
  // Paused before Away, so the pause does not belong to focus and Back must leave it in place.
  scene.GetClock().SetPaused(true);
  focus.Away();
  focus.Back();
  EXPECT_TRUE(scene.GetClock().Paused());
  EXPECT_FALSE(focus.Holding());
}

}  // namespace
}  // namespace platform
