#include "game/body/piece_toss.h"

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace game {

void PieceToss::Aim(float side, const platform::Vec3& carrierVelocity) {
  _side = side < 0.0f ? -1.0f : 1.0f;
  _carrierVelocity = carrierVelocity;
}

platform::Vec3 PieceToss::TossVelocity(const platform::Transform& t) const {
  const platform::Vec3 local{_velocity.x * _side, _velocity.y, _velocity.z};
  return _carrierVelocity + t.TransformDirection(local);
}

void PieceToss::OnFirstFrame() {
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (!body || body->IsKinematic()) return;
  const platform::Transform& t = GetTransform();
  // Mirrored with the side: a piece tossed to the left rolls to the left.
  const platform::Vec3 spin{_spin.x, _spin.y * _side, _spin.z * _side};
  // Added to, not replacing, what the piece already has: the finish flings its pieces by impulses
  // in the step that cuts them, before this first frame.
  body->AddForce(TossVelocity(t), platform::ForceMode::VelocityChange);
  body->AddTorque(t.TransformDirection(spin * platform::DEG_TO_RAD),
                  platform::ForceMode::VelocityChange);
}

}  // namespace game
