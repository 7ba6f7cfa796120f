#include "game/body/piece_toss.h"

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace game {

void PieceToss::OnFirstFrame() {
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (!body || body->IsKinematic()) return;
  const platform::Transform& t = GetTransform();
  body->SetVelocity(t.TransformDirection(_velocity));
  body->SetAngularVelocity(t.TransformDirection(_spin * platform::DEG_TO_RAD));
}

}  // namespace game
