#pragma once

#include "platform/camera/camera_impulse.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace game {

// Kicks the camera on its object a little each time a barrier cuts this runner's body, away
// from the side of the hit, unless the player asked for reduced motion. Sits beside the
// CameraImpulse on the runner's main camera.
class BarrierHitPunch final : public platform::Component {
 public:
  // The kick for a hit at `hitPoint` seen from a camera at `cameraPosition` whose right is
  // `cameraRight`: in the camera's own axes, away from the hit's side, down and back.
  static platform::Vec3 KickDirection(const platform::Vec3& cameraPosition,
                                      const platform::Vec3& cameraRight,
                                      const platform::Vec3& hitPoint);

  void HandleBarrierHit(const platform::Vec3& hitPoint);

 protected:
  void OnFirstFrame() override;

 private:
  platform::Ref<platform::CameraImpulse> _impulse;
};

}  // namespace game
