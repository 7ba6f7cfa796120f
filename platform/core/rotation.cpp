#include "platform/core/rotation.h"

#include <glm/gtc/quaternion.hpp>

namespace platform {

Quat Euler(const Vec3& degrees) {
  const Vec3 r = degrees * DEG_TO_RAD;
  const Quat qx = glm::angleAxis(r.x, VEC3_RIGHT);
  const Quat qy = glm::angleAxis(r.y, VEC3_UP);
  const Quat qz = glm::angleAxis(r.z, VEC3_FORWARD);
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
  // Matrix of qy * qx * qz; pitch comes from the third row's y (m[1][2] in column-major glm).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sinPitch = Clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinPitch);
  float y;
  float z;
  if (std::abs(sinPitch) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * RAD_TO_DEG), Wrap360(y * RAD_TO_DEG), Wrap360(z * RAD_TO_DEG)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float length = glm::length(forward);
  if (length < 1e-9f) return QuatIdentity();
  const Vec3 f = forward / length;
  Vec3 right = glm::cross(up, f);
  if (glm::dot(right, right) < 1e-12f) {
    // Looking straight along `up`: any perpendicular serves.
    right = glm::cross(std::abs(f.x) < 0.9f ? VEC3_RIGHT : VEC3_UP, f);
  }
  right = glm::normalize(right);
  const Vec3 trueUp = glm::cross(f, right);
  glm::mat3 basis(right, trueUp, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  const float length = glm::length(axis);
  if (length < 1e-9f) return QuatIdentity();
  return glm::angleAxis(degrees * DEG_TO_RAD, axis / length);
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * RAD_TO_DEG;
}

Quat SlerpUnclamped(const Quat& a, const Quat& b, float t) {
  // glm's slerp already takes the short way and falls back to lerp for nearly equal rotations.
  return glm::normalize(glm::slerp(a, b, t));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Nlerp(const Quat& a, const Quat& b, float t) {
  const float k = Clamp01(t);
  // q and -q are the same rotation: take the one nearer `a`.
  const Quat to = glm::dot(a, b) < 0.0f ? -b : b;
  const Quat mixed = a * (1.0f - k) + to * k;
  const float length = glm::length(mixed);
  return length > 0.0f ? mixed / length : a;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace platform
