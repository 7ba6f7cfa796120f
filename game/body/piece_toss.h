#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Sends a freshly cut piece off with a toss: on its first frame a dynamic rigid body on the same
// object gains `velocity` (in the piece's own space: +x aside, +y up, +z ahead) and `spin`
// (degrees per second about its own axes), on top of any fling it already has; drag lets the toss
// die away. A level designer's touch for barrier cuts; a kinematic body is left alone.
class PieceToss final : public platform::Component {
 public:
  // Set before the piece's first frame by whatever cut it. `side` +1 tosses it to the piece's
  // right, -1 to its left (the spin about its forward axis turns with it). `carrierVelocity`
  // (world space) is how fast the body it came from was going: the piece keeps it, so that it
  // flies off beside the runner instead of dropping back into the camera.
  void Aim(float side, const platform::Vec3& carrierVelocity);

  // The toss in world space for a piece turned like `t`: what the first frame adds.
  platform::Vec3 TossVelocity(const platform::Transform& t) const;

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterBodyTypes(platform::Registry& registry);

  platform::Vec3 _velocity{0.0f, 3.0f, -2.0f};
  platform::Vec3 _spin{0.0f};
  float _side = 1.0f;
  platform::Vec3 _carrierVelocity{0.0f};
};

}  // namespace game
