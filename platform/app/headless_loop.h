#pragma once

#include <functional>

#include "platform/core/scene.h"

namespace platform {

struct HeadlessLoopDesc {
  double seconds = 5.0;               // game seconds to run; the loop also ends when asked to
  double frameSeconds = 1.0 / 60.0;   // fixed, so that runs repeat bit for bit
  std::function<bool()> keepRunning;  // checked before each frame; empty: always true
};

// Runs the scene without a window at a fixed frame time, then calls its quit hooks.
// Returns the number of frames run.
long RunHeadless(Scene& scene, const HeadlessLoopDesc& desc);

}  // namespace platform
