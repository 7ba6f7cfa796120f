#pragma once

#include <memory>

#include "game/game_session.h"

namespace app {

struct WatchedRun {
  bool headless = false;
  double seconds = 5.0;  // headless only
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool sizeGiven = false;  // --size: wins over the window's saved size
  float safeTop = 0.0f;
  float safeBottom = 0.0f;
};

// `--watch`: runs the game (headless, or in a window that stays open) and reloads it from its
// content folder whenever a file there changes. Returns the exit status.
int RunWatched(std::unique_ptr<game::GameSession> session,
               const game::GameSession::Options& options, const WatchedRun& run);

}  // namespace app
