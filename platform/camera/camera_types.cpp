/*
 * Binds names used in content to the camera components' setters and fields. Most values pass
 * through a public setter, which applies that setter's own checks, while the impulse's values are
 * bound straight to its members. RegisterCameraTypes must be run on a registry before these names
 * can be found there.
 */
#include "platform/camera/camera_types.h"

#include "platform/camera/camera_impulse.h"
#include "platform/camera/third_person_follow.h"
#include "platform/camera/virtual_camera.h"
#include "platform/data/registry.h"

namespace platform {

void RegisterCameraTypes(Registry& registry) {
  registry.Register<VirtualCamera>("VirtualCamera")
      .Property("follow", &VirtualCamera::SetFollow)
      .Property("lookAt", &VirtualCamera::SetLookAt)
      .Property("fieldOfView", &VirtualCamera::SetFieldOfView)
      .Property("priority", &VirtualCamera::SetPriority)
      .Property("lookAtDamping", &VirtualCamera::SetLookAtDamping)
      .Property("lookAtScreenY", &VirtualCamera::SetLookAtScreenY,
                Range{-VirtualCamera::MAX_LOOK_AT_SCREEN_Y, VirtualCamera::MAX_LOOK_AT_SCREEN_Y});

  registry.Register<ThirdPersonFollow>("ThirdPersonFollow")
      .Property("shoulderOffset", &ThirdPersonFollow::SetShoulderOffset)
      .Property("verticalArmLength", &ThirdPersonFollow::SetVerticalArmLength)
      .Property("cameraSide", &ThirdPersonFollow::SetCameraSide)
      .Property("cameraDistance", &ThirdPersonFollow::SetCameraDistance)
      .Property("damping", &ThirdPersonFollow::SetDamping);

  // These members are private and have no setters, so the function is a friend of the class. The
  // decay's lower bound is above zero because PunchCurve gives no swing at zero.
  registry.Register<CameraImpulse>("CameraImpulse")
      .Field("amplitude", &CameraImpulse::_amplitude, Range{.min = 0.0, .max = 2.0})
      .Field("rollDegrees", &CameraImpulse::_rollDegrees, Range{.min = 0.0, .max = 15.0})
      .Field("frequency", &CameraImpulse::_frequency, Range{.min = 0.5, .max = 60.0})
      .Field("decaySeconds", &CameraImpulse::_decaySeconds, Range{.min = 0.01, .max = 1.0});
}

}  // namespace platform
