/*
 * Hands the slicer the plane it was given, unchanged, with this component's own object as target.
 */
#include "game/body/sliceable_head.h"

#include "platform/core/object.h"

namespace game {

platform::SliceTry SliceableHead::PrepareData(const platform::Plane& worldPlane) {
  return {.worldPlane = worldPlane, .target = &Owner()};
}

}  // namespace game
