#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class PhysicsWorldImpl;
struct BodyEntry;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons (or newton-metres), spread over the next physics step
  Impulse,         // newton-seconds, applied at once at the next step
  Acceleration,    // like Force, but ignoring mass
  VelocityChange,  // like Impulse, but ignoring mass
};

// Axes that the physics may not move or turn the body along, in world space.
enum class RigidbodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = 0b000111,
  FreezeRotation = 0b111000,
  FreezeAll = 0b111111,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) |
                                           static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// Makes its object and the colliders on it and below it (down to the next rigid body) one body
// that the physics moves. A dynamic body writes its pose to its transform after each physics step;
// setting the transform yourself moves (teleports) it. A kinematic body is moved only by its
// transform: it pushes dynamic bodies and reports contacts and trigger entries with everything,
// static colliders included, but nothing pushes it.
//
// Forces, impulses and velocities set here take effect at the next physics step; Velocity() reads
// the value from the end of the last step (or the one set since).
class Rigidbody final : public Component {
 public:
  // Kilograms, above 0 (anything else is logged and ignored).
  float Mass() const { return _mass; }
  void SetMass(float mass);
  // Linear damping per second: 0 keeps the velocity, larger values slow the body down sooner.
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  // Switching keeps the pose; a body that becomes dynamic starts at rest.
  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool isKinematic);
  RigidbodyConstraints Constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  // World units per second.
  const Vec3& Velocity() const { return _velocity; }
  void SetVelocity(const Vec3& velocity);
  // Radians per second about each world axis.
  const Vec3& AngularVelocity() const { return _angularVelocity; }
  void SetAngularVelocity(const Vec3& angularVelocity);

  // Ignored by kinematic bodies.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force on the body's centre plus the torque it makes about it.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);

  // A dynamic body at rest is put to sleep; forces, velocities and contacts wake it.
  bool IsSleeping() const { return _sleeping; }
  void WakeUp();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Changed();

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  bool _sleeping = false;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;
  Vec3 _velocity{0.0f};
  Vec3 _angularVelocity{0.0f};

  // Waiting for the next step, in world space.
  Vec3 _pendingForce{0.0f};    // newtons
  Vec3 _pendingTorque{0.0f};   // newton-metres
  Vec3 _pendingImpulse{0.0f};  // newton-seconds
  Vec3 _pendingTorqueImpulse{0.0f};
  Vec3 _pendingAngularVelocityChange{0.0f};  // radians per second
  bool _velocitySet = false;
  bool _angularVelocitySet = false;
  bool _wakeUp = false;
  BodyEntry* _entry = nullptr;

  friend class PhysicsWorldImpl;
};

}  // namespace platform
