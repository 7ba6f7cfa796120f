#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

// The arm that holds a third-person camera, in the follow target's own axes (x to its right,
// y up, z forward), in world units.
struct ThirdPersonRig {
  Vec3 shoulderOffset{0.0f};       // from the target to the shoulder; x is mirrored by the side
  float verticalArmLength = 0.0f;  // from the shoulder up to the hand
  float cameraSide = 1.0f;         // 1: the shoulder's x as given (right), 0: mirrored (left)
  float cameraDistance = 8.0f;     // from the hand back along the target's forward
};

// Where the camera sits for a follow target at `targetPosition` turned by `targetRotation`:
// out to the shoulder, up the vertical arm, then back along the target's forward by the camera
// distance. So with no offsets the camera is `cameraDistance` straight behind the target.
Vec3 ThirdPersonCameraPosition(const Vec3& targetPosition, const Quat& targetRotation,
                               const ThirdPersonRig& rig);

// The body of a VirtualCamera on the same object: keeps it behind its follow target on a
// ThirdPersonRig. The target's movement reaches the camera damped separately along the target's
// three axes; its turning reaches it at once.
class ThirdPersonFollow final : public Component {
 public:
  const ThirdPersonRig& Rig() const { return _rig; }
  void SetRig(const ThirdPersonRig& rig);

  const Vec3& ShoulderOffset() const { return _rig.shoulderOffset; }
  void SetShoulderOffset(const Vec3& offset) { _rig.shoulderOffset = offset; }
  float VerticalArmLength() const { return _rig.verticalArmLength; }
  void SetVerticalArmLength(float length) { _rig.verticalArmLength = length; }
  float CameraSide() const { return _rig.cameraSide; }
  // Clamped to [0, 1].
  void SetCameraSide(float side);
  float CameraDistance() const { return _rig.cameraDistance; }
  // Not below 0.
  void SetCameraDistance(float distance);

  // Seconds to cover 99% of the target's movement along its x, y and z; 0 follows rigidly.
  const Vec3& Damping() const { return _damping; }
  void SetDamping(const Vec3& seconds);

  // The camera's position this frame for `target`, advancing the damping by `deltaSeconds`.
  // With `snap` (or on the first call) the camera goes straight to the undamped place. Called by
  // the VirtualCamera once per frame.
  Vec3 Follow(const Transform& target, float deltaSeconds, bool snap);

 private:
  ThirdPersonRig _rig;
  Vec3 _damping{0.1f, 0.3f, 0.2f};
  Vec3 _trackedPosition{0.0f};  // the target's position as the damping has caught up with it
  bool _tracking = false;
};

}  // namespace platform
