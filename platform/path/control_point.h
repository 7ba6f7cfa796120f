#pragma once

#include "platform/core/color.h"
#include "platform/core/math.h"

namespace platform {

// How a control point's two tangent handles relate.
enum class ControlPointKind {
  // One handle, `tangent`; the incoming side mirrors it (position - tangent).
  SmoothMirrored = 0,
  // `tangent` is the outgoing handle and `tangent2` the incoming one, set independently.
  Broken = 1,
};

// One point of a path. Handles are offsets from `position` in the same space; a zero handle lets
// the curve pick a smooth tangent from the neighbouring points, so points that only give
// positions still make a smooth curve through them.
struct ControlPoint {
  ControlPointKind kind = ControlPointKind::SmoothMirrored;
  Vec3 position{0.0f};
  Color color = Color::White();
  // The path's up direction here (a road's surface normal). Need not be normalised; a zero or
  // tangent-parallel normal lets the curve choose one (world up where it can).
  Vec3 normal = VEC3_UP;
  // Thickness factor for meshes extruded along the path.
  float size = 1.0f;
  Vec3 tangent{0.0f};
  Vec3 tangent2{0.0f};
};

}  // namespace platform
