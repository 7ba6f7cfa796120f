/*
 * Changes which body a joint is tied to, telling the world only of real changes.
 */
#include "platform/physics/fixed_joint.h"

#include "platform/physics/rigidbody.h"

namespace platform {

void FixedJoint::SetConnectedBody(Rigidbody* body) {
  // The flag tells a joint whose body has gone from one that never had a body.
  if (body == _connectedBody.Get() && (body != nullptr) == _hadConnectedBody) return;
  _connectedBody = body;
  _hadConnectedBody = body != nullptr;
  Changed();
}

}  // namespace platform
