#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {

class Object;
class ThirdPersonFollow;

// Where a camera is, where it looks and how wide it sees. World space; the field of view is
// vertical, in degrees.
struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;
};

// One way of filming the scene. Each frame the CameraBrain updates every enabled virtual camera
// and gives the main camera the pose of the one with the highest priority.
//
// Position: with a follow target and a ThirdPersonFollow on this object, the body places the
// camera; otherwise the camera stays where this object's transform puts it. Aim: with a look-at
// target the camera turns towards it (damped by LookAtDamping); otherwise it takes the follow
// target's rotation (with a body) or keeps this object's. The pose is written back to this
// object's transform, so the camera may share an object with the main camera.
class VirtualCamera final : public Component {
 public:
  static constexpr float MIN_FIELD_OF_VIEW = 1.0f;
  static constexpr float MAX_FIELD_OF_VIEW = 179.0f;
  static constexpr float MAX_LOOK_AT_SCREEN_Y = 0.9f;

  Object* Follow() const { return _follow.Get(); }
  // A new follow target is a cut: the camera jumps to it instead of gliding over.
  void SetFollow(Ref<Object> target) { _follow = std::move(target); }
  Object* LookAt() const { return _lookAt.Get(); }
  void SetLookAt(Ref<Object> target) { _lookAt = std::move(target); }

  float FieldOfView() const { return _fieldOfView; }
  // Vertical, in degrees; kept within [MIN_FIELD_OF_VIEW, MAX_FIELD_OF_VIEW].
  void SetFieldOfView(float degrees);

  // Higher wins; among equals the one enabled last.
  int Priority() const { return _priority; }
  void SetPriority(int priority) { _priority = priority; }

  // Seconds for the aim to cover 99% of a turn towards the look-at target; 0 aims rigidly.
  float LookAtDamping() const { return _lookAtDamping; }
  void SetLookAtDamping(float seconds) { _lookAtDamping = seconds > 0.0f ? seconds : 0.0f; }

  // Where the look-at target sits on screen, below the centre, in halves of the screen height
  // (0: the centre, 1: the bottom edge, negative: above the centre); kept within [-0.9, 0.9].
  // The camera tilts up to put it there, so a tall screen can show more of what lies ahead.
  float LookAtScreenY() const { return _lookAtScreenY; }
  void SetLookAtScreenY(float halfHeights);

  // The third-person body on this object, or nullptr.
  ThirdPersonFollow* Body() const;

  // The next update places and aims the camera without damping (a cut: a new screen, a
  // teleported target). SnapAim snaps only the aim.
  void Snap() { _snapPosition = _snapAim = true; }
  void SnapAim() { _snapAim = true; }

  // As of the last update.
  const CameraPose& Pose() const { return _pose; }
  // Moves the camera on by one frame. Called by the CameraBrain.
  void UpdatePose(float deltaSeconds);

  // Increases each time a camera is enabled; breaks ties of priority.
  std::uint64_t ActivationOrder() const { return _activationOrder; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The aim that puts a target `toTarget` away at the look-at screen height.
  Quat AimAt(const Vec3& toTarget) const;

  Ref<Object> _follow;
  Ref<Object> _lookAt;
  Ref<Object> _followSeen;  // the target of the last update, to notice a new one
  float _fieldOfView = 60.0f;
  int _priority = 10;
  float _lookAtDamping = 0.0f;
  float _lookAtScreenY = 0.0f;
  bool _snapPosition = false;
  bool _snapAim = false;
  bool _hasPose = false;
  CameraPose _pose;
  std::uint64_t _activationOrder = 0;
};

}  // namespace platform
