#pragma once

#include "platform/render/sliceable.h"

namespace game {

// Lets the mesh slicer cut a head model along a plane. Nothing in the game starts a slice: the
// slicer's own components do, and the game's part is only to say what is cut.
class SliceableHead final : public platform::Sliceable {
 protected:
  // The head's own object, along the given plane.
  platform::SliceTry PrepareData(const platform::Plane& worldPlane) override;
  // Nothing to do once the head is in two pieces.
  void OnSliceFinished(const platform::SliceParts& /*result*/) override {}
};

}  // namespace game
