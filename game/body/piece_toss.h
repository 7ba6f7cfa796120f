#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Sends a freshly cut piece off with a toss: on its first frame a dynamic rigid body on the same
// object gains `velocity` (in the piece's own space: +z ahead, +y up) and `spin` (degrees per
// second about its own axes), on top of any fling it already has; drag lets the toss die away. A
// level designer's touch for barrier cuts; a kinematic body is left alone.
class PieceToss final : public platform::Component {
 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterBodyTypes(platform::Registry& registry);

  platform::Vec3 _velocity{0.0f, 3.0f, -2.0f};
  platform::Vec3 _spin{0.0f};
};

}  // namespace game
