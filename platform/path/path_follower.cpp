/*
 * Turns speed and time into a change of percent, then places the object at that percent of the
 * path. Advance() does this in each physics step and settles the end behaviour; SetPath() and
 * SetPercent() place the object at once without raising the event.
 */
#include "platform/path/path_follower.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// Closer than this to an end (in world units) counts as there, so that rounding in the steps
// cannot leave a follower a hair short of percent 1 for an extra step.
constexpr double END_SNAP = 1e-5;

}  // namespace

void PathFollower::SetPath(Path* path) {
  _path = path;
  // Forgets the arrival, so a follower already at the end reports it again on its next moving
  // step.
  _endReported = false;
  ApplyPose();
}

void PathFollower::SetFollowSpeed(float unitsPerSecond) {
  if (!std::isfinite(unitsPerSecond)) {
    LogError("path.follower.bad_speed",
             "path follower on '{}': follow speed {} is not a number; it stays at {}",
             Owner().Name(), unitsPerSecond, _followSpeed);
    return;
  }
  _followSpeed = unitsPerSecond;
}

void PathFollower::SetRotationOffset(const Vec3& degrees) {
  _rotationOffset = degrees;
  _rotationOffsetQuat = Euler(degrees);
}

void PathFollower::SetPercent(double percent) {
  // The finite test comes first because std::clamp would pass a NaN through.
  _percent = std::isfinite(percent) ? std::clamp(percent, 0.0, 1.0) : 0.0;
  _endReported = false;
  ApplyPose();
}

void PathFollower::OnPhysicsStep() { Advance(GetScene().GetClock().FixedDeltaTime()); }

void PathFollower::Advance(float seconds) {
  const Path* path = _path.Get();
  if (!path) {
    if (_followSpeed != 0.0f && !_warnedNoPath) {
      LogWarning("path.follower.no_path", "path follower on '{}' has no path to follow",
                 Owner().Name());
      _warnedNoPath = true;
    }
    return;
  }
  _warnedNoPath = false;
  // A negative speed and Backward cancel out: -2 * 0.5 * -1 moves 1 unit forward.
  const float motion =
      _followSpeed * seconds * (_direction == FollowDirection::Backward ? -1.0f : 1.0f);
  if (motion == 0.0f) {
    // The path itself may have moved, so a standing follower is still placed on it.
    ApplyPose();
    return;
  }
  const double length = path->Length();
  const double end = EndPercent(motion);
  bool arrived = false;
  if (_endBehaviour == PathEndBehaviour::Loop) {
    if (length > 0.0) {
      double next = _percent + motion / length;
      if (motion > 0.0f) {
        // Past the end the left side is negative, so this holds too, and max keeps the overshoot
        // for the wrap: 1.25 becomes 0.25.
        if ((1.0 - next) * length <= END_SNAP) next = std::max(next, 1.0);
        if (next >= 1.0) {
          next -= std::floor(next);
          arrived = true;
        }
      } else {
        if (next * length <= END_SNAP) next = std::min(next, 0.0);
        if (next <= 0.0) {
          // Leaving the start backwards carries on from the end.
          next = next == 0.0 ? 1.0 : next - std::floor(next);
          arrived = true;
        }
      }
      _percent = next;
    }
  } else {
    double next = length > 0.0 ? _percent + motion / length : end;
    if (std::abs(end - next) * length <= END_SNAP || (motion > 0.0f ? next > 1.0 : next < 0.0)) {
      next = end;
    }
    _percent = next;
    if (_percent == end) {
      // A resting follower comes here every step; the flag lets only the first one raise the
      // event.
      arrived = !_endReported;
      _endReported = true;
    } else {
      _endReported = false;
    }
  }
  ApplyPose();
  // Last, so that handlers see the final percent and pose and may change either.
  if (arrived) onEndReached.Invoke(*this);
}

void PathFollower::ApplyPose() {
  const Path* path = _path.Get();
  if (!path || path->PointCount() == 0) return;
  const PathSample sample = path->Sample(_percent);
  Transform& transform = GetTransform();
  if (_applyRotation) {
    transform.SetPose(sample.position,
                      LookRotation(sample.tangent, sample.normal) * _rotationOffsetQuat);
  } else {
    transform.SetPosition(sample.position);
  }
}

}  // namespace platform
