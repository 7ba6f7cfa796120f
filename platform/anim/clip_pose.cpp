/*
 * Connects sampled curves to live transforms. BindClip resolves the curve paths once into
 * channels; ApplyPose writes a sampled pose straight into them, while CapturePose and
 * ApplyBlendedPose work as a pair for fades. The pair matches entries by index, so both calls must
 * use the same binding's channels.
 */
#include "platform/anim/clip_pose.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/transform.h"

namespace platform {

namespace {

// Packs a value into the form a fade starts from. The quaternion's w goes last here, while the
// Quat constructor in ApplyBlendedPose takes it first.
Vec4 Current(const Transform& target, AnimProperty property) {
  switch (property) {
    case AnimProperty::LocalPosition:
      return Vec4(target.LocalPosition(), 0.0f);
    case AnimProperty::LocalRotation: {
      const Quat& q = target.LocalRotation();
      return Vec4(q.x, q.y, q.z, q.w);
    }
    case AnimProperty::LocalScale:
      return Vec4(target.LocalScale(), 0.0f);
  }
  return Vec4(0.0f);
}

}  // namespace

BoundClip BindClip(std::shared_ptr<const AnimClip> clip, Object& root) {
  BoundClip bound;
  bound.clip = std::move(clip);
  if (!bound.clip) return bound;
  bound.channels.reserve(bound.clip->curves.size());
  for (const AnimCurve& curve : bound.clip->curves) {
    Object* target = curve.target.empty() ? &root : root.FindChild(curve.target);
    if (!target) {
      LogWarning("anim.missing_target", "{}: clip \"{}\" animates \"{}\", which is not below it",
                 root.Name(), bound.clip->name, curve.target);
      // Channels can therefore be fewer than curves, which is why a channel carries its own curve
      // pointer.
      continue;
    }
    // The pointer aims into the clip's own curve list; the shared pointer in bound keeps that list
    // alive.
    bound.channels.push_back({Ref<Transform>(target->GetTransform()), &curve});
  }
  return bound;
}

void ApplyPose(const BoundClip& bound, float clipTime) {
  for (const BoundClip::Channel& channel : bound.channels) {
    Transform* target = channel.target.Get();
    if (!target) continue;
    const Vec3 value = SampleCurve(channel.curve->keys, clipTime);
    switch (channel.curve->property) {
      case AnimProperty::LocalPosition:
        target->SetLocalPosition(value);
        break;
      case AnimProperty::LocalRotation:
        target->SetLocalRotation(Euler(value));
        break;
      case AnimProperty::LocalScale:
        target->SetLocalScale(value);
        break;
    }
  }
}

void CapturePose(const BoundClip& bound, std::vector<Vec4>& out) {
  out.clear();
  for (const BoundClip::Channel& channel : bound.channels) {
    const Transform* target = channel.target.Get();
    // A destroyed target still gets an entry, or the later ones would shift onto the wrong
    // channels.
    out.push_back(target ? Current(*target, channel.curve->property) : Vec4(0.0f));
  }
}

void ApplyBlendedPose(const BoundClip& bound, float clipTime, std::span<const Vec4> from,
                      float weight) {
  for (std::size_t i = 0; i < bound.channels.size() && i < from.size(); ++i) {
    const BoundClip::Channel& channel = bound.channels[i];
    Transform* target = channel.target.Get();
    if (!target) continue;
    const Vec3 value = SampleCurve(channel.curve->keys, clipTime);
    const Vec4& start = from[i];
    switch (channel.curve->property) {
      case AnimProperty::LocalPosition:
        // A start of 2 and a sampled 6 at weight 0.25 give 2 + 4 × 0.25 = 3.
        target->SetLocalPosition(Vec3(start) + (value - Vec3(start)) * weight);
        break;
      case AnimProperty::LocalRotation:
        target->SetLocalRotation(
            Slerp(Quat(start.w, start.x, start.y, start.z), Euler(value), weight));
        break;
      case AnimProperty::LocalScale:
        target->SetLocalScale(Vec3(start) + (value - Vec3(start)) * weight);
        break;
    }
  }
}

}  // namespace platform
