#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/camera_brain.h"
#include "platform/camera/damping.h"
#include "platform/camera/third_person_follow.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"

namespace platform {

void VirtualCamera::SetFieldOfView(float degrees) {
  if (!std::isfinite(degrees)) {
    LogWarning("camera.bad_fov",
               "camera '{}': field of view {} ignored; expected degrees in "
               "[{}, {}]",
               Owner().Name(), degrees, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
    return;
  }
  if (degrees < MIN_FIELD_OF_VIEW || degrees > MAX_FIELD_OF_VIEW) {
    LogWarning("camera.bad_fov", "camera '{}': field of view {} clamped to [{}, {}] degrees",
               Owner().Name(), degrees, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
  }
  _fieldOfView = Clamp(degrees, MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW);
}

void VirtualCamera::SetLookAtScreenY(float halfHeights) {
  if (!std::isfinite(halfHeights)) return;
  _lookAtScreenY = Clamp(halfHeights, -MAX_LOOK_AT_SCREEN_Y, MAX_LOOK_AT_SCREEN_Y);
}

Quat VirtualCamera::AimAt(const Vec3& toTarget) const {
  const Quat straight = LookRotation(toTarget, VEC3_UP);
  if (_lookAtScreenY == 0.0f) return straight;
  // A point at screen height y (in half-heights) lies atan(y · tan(fov / 2)) off the view axis.
  const float tilt = std::atan(_lookAtScreenY * std::tan(glm::radians(_fieldOfView) * 0.5f));
  return glm::normalize(straight * AngleAxis(-glm::degrees(tilt), VEC3_RIGHT));
}

ThirdPersonFollow* VirtualCamera::Body() const { return GetComponent<ThirdPersonFollow>(); }

void VirtualCamera::UpdatePose(float deltaSeconds) {
  Transform& own = GetTransform();
  Vec3 position = own.Position();
  Quat rotation = own.Rotation();

  Object* follow = _follow.Get();
  if (follow != _followSeen.Get()) {
    _snapPosition = true;
    _followSeen = _follow;
  }
  ThirdPersonFollow* body = follow ? Body() : nullptr;
  if (body) position = body->Follow(follow->GetTransform(), deltaSeconds, _snapPosition);

  if (Object* lookAt = _lookAt.Get()) {
    const Vec3 toTarget = lookAt->GetTransform().Position() - position;
    if (glm::dot(toTarget, toTarget) > 1e-10f) {
      const Quat wanted = AimAt(toTarget);
      const float fraction = DampFraction(_lookAtDamping, deltaSeconds);
      // A rigid aim is the wanted one to the bit, and with no time passed (a paused game) the aim
      // stays to the bit: a slerp of the last aim would creep from frame to frame, and a resumed
      // run would drift from one that never paused.
      if (_snapAim || !_hasPose || fraction >= 1.0f) {
        rotation = wanted;
      } else if (fraction <= 0.0f) {
        rotation = _pose.rotation;
      } else {
        rotation = glm::normalize(glm::slerp(_pose.rotation, wanted, fraction));
      }
    } else if (_hasPose) {
      // On top of the target there is no direction to look in: keep the last one.
      rotation = _pose.rotation;
    }
  } else if (body) {
    rotation = glm::normalize(follow->GetTransform().Rotation());
  }

  own.SetPose(position, rotation);
  _pose = {position, rotation, _fieldOfView};
  _hasPose = true;
  _snapPosition = false;
  _snapAim = false;
}

void VirtualCamera::OnEnabled() {
  CameraBrain& brain = GetScene().System<CameraBrain>();
  _activationOrder = brain.NextActivationOrder();
  brain.Register(*this);
}

void VirtualCamera::OnDisabled() {
  // At tear-down the brain may never have been made; do not make one now.
  if (CameraBrain* brain = GetScene().FindSystem<CameraBrain>()) brain->Unregister(*this);
}

}  // namespace platform
