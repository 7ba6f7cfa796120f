#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/anim/anim_clip.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {

class Object;
class Transform;

// A clip's curves tied to the transforms they move under one animated object. Made when a clip is
// first played there and kept, so that playing it again looks nothing up.
struct BoundClip {
  struct Channel {
    Ref<Transform> target;  // empty once the target is destroyed: then it is skipped
    const AnimCurve* curve = nullptr;
  };
  std::shared_ptr<const AnimClip> clip;
  std::vector<Channel> channels;
};

// Resolves each curve's target from `root`. A target that is not there is logged
// ("anim.missing_target", naming the object, the clip and the path) and left out.
BoundClip BindClip(std::shared_ptr<const AnimClip> clip, Object& root);

// Writes the clip's pose at `clipTime` (see ClipTime) into the live targets.
void ApplyPose(const BoundClip& bound, float clipTime);

// The targets' current values, one per channel: a position or a scale as (x, y, z, 0), a
// rotation as the quaternion (x, y, z, w). `out` keeps its capacity, so a second capture of the
// same clip allocates nothing.
void CapturePose(const BoundClip& bound, std::vector<Vec4>& out);

// `weight` of the way from `from` (a CapturePose of this clip) to its pose at `clipTime`;
// rotations turn the short way.
void ApplyBlendedPose(const BoundClip& bound, float clipTime, std::span<const Vec4> from,
                      float weight);

}  // namespace platform
