#pragma once

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/input/key.h"

namespace game {

// Whether the development keys work in this scene. Off unless the application turns them on
// (`--debug-keys`): a player who presses F2 or F3 in a release game must not lose the run.
class DebugKeysSwitch final : public platform::SceneSystem {
 public:
  explicit DebugKeysSwitch(platform::Scene& /*scene*/) {}
  bool enabled = false;
};

// True when the debug keys are on in `scene` and `key` went down this frame.
bool DebugKeyWentDown(const platform::Scene& scene, platform::Key key);

// Keys for trying out what play cannot reach yet: F2 fails the level (nothing in the game does),
// so that the fail screen can be seen and tested; F4 wins it where the runner stands, so that the
// win screen can. Works only where the debug keys are on.
class DebugKeys final : public platform::Component {
 protected:
  void OnFrame() override;
};

}  // namespace game
