#pragma once

#include "platform/core/math.h"
#include "platform/path/control_point.h"

namespace platform {
class PathMesh;
}  // namespace platform

namespace game {

// What the stretchy body and its cut-off pieces share in drawing the slime: the shape of their
// path's control points and the split of their two-channel mesh at the shirt border.

// A smooth, uncoloured control point with no tangents of its own, so that the path chooses them.
platform::ControlPoint BodyControlPoint(const platform::Vec3& position,
                                        const platform::Vec3& normal, float size);

// Channel 1 (the slime) is drawn from the root end up to `shirtBorder`, a fraction of the path,
// and channel 0 (the shirt) from there to the far end; with the border at the far end there is
// no shirt, and channel 0 takes material 1 (the slime's) as well.
void ClipShirt(platform::PathMesh& mesh, float shirtBorder);

}  // namespace game
