/*
 * Wraps a rendering onto its loop by sample index: with 4 loop samples, rendered[5] is added to
 * loop[1].
 */
#include "tools/music/loop_seam.h"

namespace tools::sound {

std::vector<float> FoldLoopTail(std::span<const float> rendered, std::size_t loopFrames,
                                int channels) {
  const std::size_t loopSamples = loopFrames * static_cast<std::size_t>(channels);
  std::vector<float> loop(loopSamples, 0.0f);
  // The modulo below needs a divisor above zero.
  if (loopSamples == 0) return loop;
  for (std::size_t i = 0; i < rendered.size(); ++i) loop[i % loopSamples] += rendered[i];
  return loop;
}

}  // namespace tools::sound
