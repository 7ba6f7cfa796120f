#pragma once

#include "platform/data/registry.h"

namespace platform {

// Makes sound clips (".ogg", ".wav") and the audio components writable in content files:
//   {"type": "AudioSource", "clip": "sounds/effects/jump_1.ogg", "volume": 1, "pitch": 1,
//    "loop": false, "spatial": false, "output": "Effects", "minDistance": 1}
//   {"type": "AudioListener"}
void RegisterAudioTypes(Registry& registry);

}  // namespace platform
