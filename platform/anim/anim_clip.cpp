/*
 * Turns playing time into values without keeping any state. A player passes its elapsed seconds
 * through ClipTime to get a place in the clip, samples the curves there with SampleCurve, and asks
 * ClipEnded whether to stop.
 */
#include "platform/anim/anim_clip.h"

#include <algorithm>
#include <cmath>

namespace platform {

Vec3 SampleCurve(std::span<const AnimKey> keys, float time) {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; keys are few, and a binary search keeps long curves cheap too.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimKey& key) { return t < key.time; });
  // The two returns above leave a time strictly between the first and the last key, so next has a
  // key before it and is not the end. With keys at 0 and 0.8, a time of 0.2 gives a fraction of
  // 0.25.
  const AnimKey& b = *next;
  const AnimKey& a = *(next - 1);
  const float span = b.time - a.time;
  const float fraction = span > 0.0f ? (time - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * fraction;
}

float ClipTime(const AnimClip& clip, double elapsed) {
  if (elapsed <= 0.0) return 0.0f;
  const double length = clip.length;
  if (clip.loop && length > 0.0) return static_cast<float>(std::fmod(elapsed, length));
  return static_cast<float>(std::min(elapsed, length));
}

bool ClipEnded(const AnimClip& clip, double elapsed) {
  return !(clip.loop && clip.length > 0.0f) && elapsed >= clip.length;
}

const char* AnimPropertyName(AnimProperty property) {
  switch (property) {
    case AnimProperty::LocalPosition:
      return "localPosition";
    case AnimProperty::LocalRotation:
      return "localRotation";
    case AnimProperty::LocalScale:
      return "localScale";
  }
  return "property";
}

}  // namespace platform
