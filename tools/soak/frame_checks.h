#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace soak {

// What a frame of play must never break, whatever the player does.
struct FrameLimits {
  float maxHeight = 0.0f;  // the tuning's: the body is never taller, nor shorter than 0
  // Pieces, splashes and coins come and go; far more than a level ever holds means they pile up.
  std::size_t maxObjects = 0;
};

// The tuning's height bound and an object bound of `objectsFactor` times what the scene holds
// now (call it once the level is built).
FrameLimits LimitsOf(const platform::Scene& scene, std::size_t objectsFactor = 4);

// One line per broken rule in this frame: a transform holding NaN or infinity (named by its
// path), the body's height out of bounds, too many objects. Empty when all is well.
std::vector<std::string> CheckFrame(const platform::Scene& scene, const FrameLimits& limits);

}  // namespace soak
