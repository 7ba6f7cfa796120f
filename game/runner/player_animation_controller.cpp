#include "game/runner/player_animation_controller.h"

#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

namespace game {

void PlayerAnimationController::OnFirstFrame() {
  if (!_collected) CollectRigidbodies();
}

void PlayerAnimationController::CollectRigidbodies() {
  std::vector<platform::Rigidbody*> found;
  Owner().GetComponentsInChildren(found, true);
  _rbs.assign(found.begin(), found.end());
  _collected = true;
}

void PlayerAnimationController::SwitchState(bool arg, AnimType type) {
  if (!_collected) CollectRigidbodies();
  for (const platform::Ref<platform::Rigidbody>& rb : _rbs) {
    if (platform::Rigidbody* body = rb.Get()) body->SetIsKinematic(arg);
  }
  // The poses themselves are clips of the head's character; until it has them, the controller
  // keeps which one is held.
  _pose = arg && (type == AnimType::Finish || type == AnimType::Win) ? type : AnimType::None;
}

}  // namespace game
