#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class HatRecoveryManager;

// Shows a hat `_delay` game seconds after its object's first frame: on a head model that grows
// in, the hat lands once the head has nearly reached its size. Left empty, the hat is the one
// managed on this same object.
class HatPopTimer final : public platform::Component {
 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  platform::Ref<HatRecoveryManager> _hatRecovery;
  float _delay = 0.0f;
};

}  // namespace game
