#pragma once

#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"

namespace game {

// What the game needs from its freshly built scene before the first frame: the tuning published
// by the start-up, a level manager with a level to play, and the screens the state machine
// switches. Each missing piece is one error naming the scene file. The game's start-up and the
// level tool's validate both ask this, so that neither accepts what the other refuses.
platform::ErrorList CheckGameStart(const platform::ContentPaths& paths);

}  // namespace game
