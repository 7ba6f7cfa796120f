#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Owns a hat and pops it back on: it grows to full size with a bounce and spins twice as it
// lands. The hat is best a visual child of whatever carries its rigid body, so that the tweens
// never fight the physics.
class HatRecoveryManager final : public platform::Component {
 public:
  platform::Transform* Hat() const { return _hat.Get(); }

  // Grows the hat to scale 1 (out-back) and turns it twice about its up axis (out-elastic).
  void ShowHat();

  static constexpr float GROW_SECONDS = 0.5f;
  static constexpr float SPIN_SECONDS = 1.5f;
  static constexpr float SPIN_DEGREES = 720.0f;

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  bool _hideOnStart = false;
  platform::Ref<platform::Transform> _hat;
};

}  // namespace game
