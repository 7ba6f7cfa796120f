#pragma once

#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/path/path.h"

namespace platform {

class Registry;
void RegisterPathTypes(Registry& registry);

enum class FollowDirection { Forward, Backward };

// What a follower does when it reaches the end it is moving towards.
enum class PathEndBehaviour {
  Stop,  // stays at the end (percent exactly 0 or 1)
  Loop,  // carries on from the other end
};

// Moves its object along a path at a follow speed, in world units per second.
//
// It moves in the physics step (by FIXED_STEP per step), like everything that feeds the body's
// shape and physics, so a follower's motion does not depend on the frame rate. Each step it puts
// its object at the path's position for its percent and, unless turned off, turns it along the
// path's tangent with the path's normal as up, then applies the rotation offset. The facing does
// not flip when moving backward: turning round is what the rotation offset is for.
class PathFollower : public Component {
 public:
  Path* GetPath() const { return _path.Get(); }
  // Keeps the percent: the object jumps to the same fraction of the new path.
  void SetPath(Path* path);

  float FollowSpeed() const { return _followSpeed; }
  // A negative speed moves against the direction. A speed that is not a number is refused.
  void SetFollowSpeed(float unitsPerSecond);
  FollowDirection Direction() const { return _direction; }
  void SetDirection(FollowDirection direction) { _direction = direction; }
  PathEndBehaviour EndBehaviour() const { return _endBehaviour; }
  void SetEndBehaviour(PathEndBehaviour behaviour) { _endBehaviour = behaviour; }
  // Euler angles in degrees, applied after the path's own orientation.
  const Vec3& RotationOffset() const { return _rotationOffset; }
  void SetRotationOffset(const Vec3& degrees);
  bool AppliesRotation() const { return _applyRotation; }
  void SetAppliesRotation(bool apply) { _applyRotation = apply; }

  // Fraction of the path's length, in [0, 1]; exactly 1 (or 0 going backward) at the end.
  double Percent() const { return _percent; }
  // Moves the object there at once; raises no end event.
  void SetPercent(double percent);
  // True while it rests at the end it moves towards (Stop behaviour).
  bool AtEnd() const { return _endReported; }

  // Moves as `seconds` of following would; the physics step calls it with FIXED_STEP.
  void Advance(float seconds);
  // Puts the object where its percent says, without moving along.
  void ApplyPose();

  // Raised once on arriving at the end (Stop), and at every wrap (Loop).
  Event<PathFollower&> onEndReached;

 protected:
  // A loaded rotation offset reaches the cached rotation through its setter.
  void OnCreate() override { SetRotationOffset(_rotationOffset); }
  void OnFirstFrame() override { ApplyPose(); }
  void OnPhysicsStep() override;

 private:
  friend void RegisterPathTypes(Registry& registry);

  double EndPercent(float motion) const { return motion > 0.0f ? 1.0 : 0.0; }

  Ref<Path> _path;
  float _followSpeed = 0.0f;
  FollowDirection _direction = FollowDirection::Forward;
  PathEndBehaviour _endBehaviour = PathEndBehaviour::Stop;
  Vec3 _rotationOffset{0.0f};
  Quat _rotationOffsetQuat = QuatIdentity();
  bool _applyRotation = true;
  double _percent = 0.0;
  bool _endReported = false;
  bool _warnedNoPath = false;
};

}  // namespace platform
