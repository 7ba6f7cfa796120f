#pragma once

#include "platform/data/registry.h"

namespace platform {

// Makes the animation components and the "slimeline-anim-clip" format writable in content files:
//   {"type": "Animator", "states": [{"name": "Base Layer.Open", "clip": "anims/chest_open"}],
//    "defaultState": ""}
//   {"type": "AnimationPlayer"}   (played from code)
void RegisterAnimTypes(Registry& registry);

}  // namespace platform
