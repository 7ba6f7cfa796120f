/*
 * Steps a scene through a fixed number of frames, then quits it.
 */
#include "platform/app/headless_loop.h"

#include <cmath>

namespace platform {

long RunHeadless(Scene& scene, const HeadlessLoopDesc& desc) {
  // Rounds up to whole frames; the 1e-9 stops rounding noise from turning 300 into 301.
  const long frames = static_cast<long>(std::ceil(desc.seconds / desc.frameSeconds - 1e-9));
  long ran = 0;
  while (ran < frames && (!desc.keepRunning || desc.keepRunning())) {
    scene.Frame(desc.frameSeconds);
    ++ran;
  }
  scene.Quit();
  return ran;
}

}  // namespace platform
