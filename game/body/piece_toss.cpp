#include "game/body/piece_toss.h"

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace game {

void PieceToss::OnFirstFrame() {
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (!body || body->IsKinematic()) return;
  const platform::Transform& t = GetTransform();
  // Added to, not replacing, what the piece already has: the finish flings its pieces by impulses
  // in the step that cuts them, before this first frame.
  body->AddForce(t.TransformDirection(_velocity), platform::ForceMode::VelocityChange);
  body->AddTorque(t.TransformDirection(_spin * platform::DEG_TO_RAD),
                  platform::ForceMode::VelocityChange);
}

}  // namespace game
