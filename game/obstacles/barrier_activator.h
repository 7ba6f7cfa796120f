#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"

namespace game {

// A trigger volume that starts the moving barriers listening to it: the first time the player's
// body enters it, it raises onTriggered, and then it is spent for the rest of the level. The
// player is recognised by the "Player" tag on the object of the rigid body that enters.
class BarrierActivator final : public platform::Component {
 public:
  static constexpr const char* PLAYER_TAG = "Player";

  // Raised at most once.
  platform::Event<> onTriggered;

  bool IsActive() const { return _isActive; }

 protected:
  void OnTriggerEntered(platform::Collider& other) override;

 private:
  bool _isActive = true;
};

}  // namespace game
