#pragma once

#include "platform/data/registry.h"

namespace platform {

// Every engine component and asset format that content files can name: paths, screens,
// physics, the camera rig and rendering. Call once at start-up, before loading content.
void RegisterEngineTypes(Registry& registry);

}  // namespace platform
