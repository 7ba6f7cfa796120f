#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Which local value of its target a curve drives. Rotations are keyed as Euler degrees (X, Y, Z)
// and interpolated as such, so a key may turn more than half a turn from the one before.
enum class AnimProperty : std::uint8_t { LocalPosition, LocalRotation, LocalScale };

struct AnimKey {
  float time = 0.0f;  // seconds from the clip's start
  Vec3 value{0.0f};
};

// One property of one object over time. `target` is a '/'-separated path of child names from the
// animated object; "" is the object itself. Keys are in increasing time; there is at least one.
struct AnimCurve {
  std::string target;
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<AnimKey> keys;
};

// A clip of transform curves. Interpolation between keys is linear: the feel of a motion (an
// overshoot, a settle) is written as keys, so what a designer keys is exactly what plays.
struct AnimClip {
  std::string name;     // for messages: the asset's name when loaded from content
  float length = 0.0f;  // seconds
  bool loop = false;
  std::vector<AnimCurve> curves;
};

// The curve's value at `time`: the first key's value before it, the last key's after it,
// linear between two keys.
Vec3 SampleCurve(std::span<const AnimKey> keys, float time);

// Where in the clip `elapsed` seconds of playing are: wrapped into [0, length) for a looping clip
// (of a length above 0), clamped to [0, length] otherwise.
float ClipTime(const AnimClip& clip, double elapsed);

// A clip that does not loop has ended once `elapsed` reaches its length.
bool ClipEnded(const AnimClip& clip, double elapsed);

const char* AnimPropertyName(AnimProperty property);

}  // namespace platform
