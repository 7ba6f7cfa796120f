#include "platform/camera/camera_impulse.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// After this many decay times the punch is under 1% of its size: it is over.
constexpr float DECAYS_TO_REST = 5.0f;

}  // namespace

float PunchCurve(float seconds, float frequency, float decaySeconds) {
  if (seconds <= 0.0f || decaySeconds <= 0.0f) return 0.0f;
  return std::sin(2.0f * PI * frequency * seconds) * std::exp(-seconds / decaySeconds);
}

void CameraImpulse::Kick(const Vec3& localDirection) {
  const float length = glm::length(localDirection);
  _direction = length > 1e-6f ? localDirection / length : Vec3(0.0f, 0.0f, -1.0f);
  _elapsed = 0.0f;
  _active = true;
}

CameraPose CameraImpulse::Apply(const CameraPose& pose, float deltaSeconds) {
  if (!_active) return pose;
  _elapsed += std::max(0.0f, deltaSeconds);
  if (_elapsed >= DECAYS_TO_REST * _decaySeconds) {
    _active = false;
    return pose;
  }
  const float swing = PunchCurve(_elapsed, _frequency, _decaySeconds);
  CameraPose moved = pose;
  moved.position += pose.rotation * (_direction * (_amplitude * swing));
  // Tilts away from the side it is kicked to, as a head knocked sideways would.
  const float side = _direction.x < 0.0f ? -1.0f : 1.0f;
  const Quat roll = glm::angleAxis(glm::radians(_rollDegrees * swing * side), Vec3(0, 0, 1));
  moved.rotation = glm::normalize(pose.rotation * roll);
  return moved;
}

}  // namespace platform
