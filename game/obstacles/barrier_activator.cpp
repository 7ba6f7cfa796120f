/*
 * Raises its event for a collider whose rigid body's owner has the player tag; other colliders
 * leave it armed.
 */
#include "game/obstacles/barrier_activator.h"

#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

namespace game {

void BarrierActivator::OnTriggerEntered(platform::Collider& other) {
  if (!_isActive) return;
  const platform::Rigidbody* body = other.AttachedRigidbody();
  if (!body || !body->Owner().CompareTag(PLAYER_TAG)) return;
  onTriggered.Invoke();
  _isActive = false;
}

}  // namespace game
