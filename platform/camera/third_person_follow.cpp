/*
 * Works out where a third-person camera stands behind a moving target. Follow keeps a tracked
 * position that lags behind the target, and ThirdPersonCameraPosition hangs the rig's arm on it.
 * Only that tracked position carries over from frame to frame, so rig changes show at the next
 * call undamped.
 */
#include "platform/camera/third_person_follow.h"

#include "platform/camera/damping.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

Vec3 ThirdPersonCameraPosition(const Vec3& targetPosition, const Quat& targetRotation,
                               const ThirdPersonRig& rig) {
  Vec3 shoulder = rig.shoulderOffset;
  // Maps the side from 0..1 to a factor of -1..1: with a shoulder x of 2, side 0.25 gives -0.5 and
  // so x = -1, and 0.5 centres the camera.
  shoulder.x *= Clamp01(rig.cameraSide) * 2.0f - 1.0f;
  const Vec3 hand = shoulder + Vec3(0.0f, rig.verticalArmLength, 0.0f);
  return targetPosition + targetRotation * (hand - VEC3_FORWARD * rig.cameraDistance);
}

void ThirdPersonFollow::SetRig(const ThirdPersonRig& rig) {
  _rig = rig;
  SetCameraSide(rig.cameraSide);
  SetCameraDistance(rig.cameraDistance);
}

void ThirdPersonFollow::SetCameraSide(float side) {
  _rig.cameraSide = std::isfinite(side) ? Clamp01(side) : 1.0f;
}

void ThirdPersonFollow::SetCameraDistance(float distance) {
  if (!std::isfinite(distance)) {
    LogWarning("camera.bad_distance", "camera distance {} ignored: expected a finite number",
               distance);
    return;
  }
  _rig.cameraDistance = std::max(0.0f, distance);
}

void ThirdPersonFollow::SetDamping(const Vec3& seconds) {
  _damping = glm::max(seconds, Vec3(0.0f));
}

Vec3 ThirdPersonFollow::Follow(const Transform& target, float deltaSeconds, bool snap) {
  const Vec3 targetPosition = target.Position();
  const Quat rotation = glm::normalize(target.Rotation());
  // The first call has no earlier position to lag from.
  if (snap || !_tracking) {
    _trackedPosition = targetPosition;
  } else {
    // Damped in the target's own axes, so that "forward" lag stays forward on a curve.
    Vec3 local = glm::inverse(rotation) * (targetPosition - _trackedPosition);
    local.x *= DampFraction(_damping.x, deltaSeconds);
    local.y *= DampFraction(_damping.y, deltaSeconds);
    // With a damping of 0.2 s and a step of 0.1 s the fraction is 0.9, so a lag of 2 shrinks to
    // 0.2.
    local.z *= DampFraction(_damping.z, deltaSeconds);
    _trackedPosition += rotation * local;
  }
  _tracking = true;
  return ThirdPersonCameraPosition(_trackedPosition, rotation, _rig);
}

}  // namespace platform
