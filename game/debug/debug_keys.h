#pragma once

#include "platform/core/component.h"

namespace game {

// Keys for trying out what play cannot reach yet: F2 fails the level (nothing in the game does),
// so that the fail screen can be seen and tested.
class DebugKeys final : public platform::Component {
 protected:
  void OnFrame() override;
};

}  // namespace game
