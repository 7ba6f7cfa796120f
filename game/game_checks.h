#pragma once

#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"

namespace game {

// What the game needs from its freshly built scene before the first frame: the tuning published
// by the start-up, a level manager with a level to play, and the screens the state machine
// switches. Each missing piece is one error naming the scene file. The game's start-up and the
// level tool's validate both ask this, so that neither accepts what the other refuses.
platform::ErrorList CheckGameStart(const platform::ContentPaths& paths);

// The sound packs the game plays by name, each with at least one option, and a one-shot player
// template with an audio source. The game plays on without them (that sound is silent); the
// level tool counts each as an error.
platform::ErrorList CheckSoundPacks(const platform::ContentPaths& paths);

}  // namespace game
