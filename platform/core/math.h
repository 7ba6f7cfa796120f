#pragma once

// Engine math types. World axes: +X right, +Y up, +Z forward. Angles in the public API are in
// degrees unless a name says radians. Euler angles apply Z (roll), then X (pitch), then Y (yaw).

#define GLM_FORCE_XYZW_ONLY
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

inline constexpr Vec3 VEC3_RIGHT{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 VEC3_UP{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 VEC3_FORWARD{0.0f, 0.0f, 1.0f};

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// The index of cell (x, y) in a row-major grid `width` cells wide, reckoned in size_t so that a
// large image cannot overflow int on the way.
constexpr std::size_t GridIndex(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Unclamped linear interpolation; `LerpClamped` clamps t to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float LerpClamped(float a, float b, float t) { return Lerp(a, b, Clamp01(t)); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec3 LerpClamped(const Vec3& a, const Vec3& b, float t) { return Lerp(a, b, Clamp01(t)); }
// Fraction of v between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// Moves `current` towards `target` by at most `maxDelta` (a negative one moves away).
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);

// Wraps t into [0, length); 0 when length is not positive.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t back and forth between 0 and length.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}
// Shortest signed difference from angle a to angle b, in degrees, within [-180, 180].
inline float DeltaAngle(float a, float b) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// Interpolates between two angles in degrees the short way round; t is clamped to [0, 1].
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Critically damped spring towards `target` that takes about `smoothTime` seconds to get there.
// `velocity` is the caller's state between calls; `maxSpeed` caps the speed (units per second).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaSeconds,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaSeconds, float maxSpeed = INFINITY);

}  // namespace platform
