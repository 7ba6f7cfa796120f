/*
 * Records what the game asks of a rigid body; nothing here moves it. The setters for its settings
 * store a value and call Changed() only if it differs from the stored one. Forces and torques add
 * up in pending sums, so several calls before a step combine.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN, which fails every comparison, is rejected too; the old
  // mass then stays.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    LogWarning("physics.bad_mass", "'{}': a rigid body's mass must be a number above 0, not {}",
               Owner().Name(), mass);
    return;
  }
  if (mass == _mass) return;
  _mass = mass;
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  if (drag == _drag) return;
  _drag = drag;
  Changed();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  if (angularDrag == _angularDrag) return;
  _angularDrag = angularDrag;
  Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == _useGravity) return;
  _useGravity = useGravity;
  Changed();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  if (isKinematic == _isKinematic) return;
  _isKinematic = isKinematic;
  _velocity = Vec3(0.0f);
  _angularVelocity = Vec3(0.0f);
  Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints == _constraints) return;
  _constraints = constraints;
  Changed();
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  _velocity = velocity;
  // Raised even when the value equals the stored one.
  _velocitySet = true;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  _angularVelocity = angularVelocity;
  _angularVelocitySet = true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      _pendingForce += force;
      break;
    case ForceMode::Acceleration:
      // Scaled by the mass at the time of the call, so dividing by it gives the acceleration back:
      // 3 on a mass of 2 adds 6 newtons.
      _pendingForce += force * _mass;
      break;
    case ForceMode::Impulse:
      _pendingImpulse += force;
      break;
    case ForceMode::VelocityChange:
      _pendingImpulse += force * _mass;
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      _pendingTorque += torque;
      break;
    case ForceMode::Acceleration:
      // Spread over one step, whatever the inertia.
      _pendingAngularVelocityChange += torque * Clock::FIXED_STEP;
      break;
    case ForceMode::Impulse:
      _pendingTorqueImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      // Kept as a velocity, since turning it into an impulse would need the inertia.
      _pendingAngularVelocityChange += torque;
      break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The arm runs from the transform's position: an upward force of 1 applied 2 units along +x
  // gives a torque of 2 about +z.
  AddTorque(glm::cross(worldPoint - GetTransform().Position(), force), mode);
}

void Rigidbody::WakeUp() { _wakeUp = true; }

}  // namespace platform
