#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace tools {

// Where a moving barrier's cutting part goes, in world space: a spinner's circle, a swing's arc,
// a slide's line, a ring's orbit. `closed` joins the last point back to the first.
struct MotionPath {
  std::vector<platform::Vec3> points;
  bool closed = false;
};

// The paths of every moving barrier in the scene, from their poses at rest (before any starts).
std::vector<MotionPath> FindMotionPaths(platform::Scene& scene);

}  // namespace tools
