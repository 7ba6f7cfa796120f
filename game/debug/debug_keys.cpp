/*
 * Puts the key reads behind the scene's switch and turns two of the keys into a lost or won level
 * while the state is Process.
 */
#include "game/debug/debug_keys.h"

#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "platform/input/input.h"

namespace game {

bool DebugKeyWentDown(const platform::Scene& scene, platform::Key key) {
  // A scene without the switch, or without input, counts as having the keys off.
  const DebugKeysSwitch* debugKeys = scene.FindSystem<DebugKeysSwitch>();
  const platform::Input* input = scene.FindSystem<platform::Input>();
  return debugKeys && debugKeys->enabled && input && input->KeyWentDown(key);
}

void DebugKeys::OnFrame() {
  Player* player = Player::Default();
  UIManager* ui = UIManager::Default();
  if (!player || !ui || ui->CurentState() != UIManager::State::Process) return;
  // When both keys go down in one frame, the fail is taken.
  if (DebugKeyWentDown(GetScene(), platform::Key::F2)) {
    player->PlayerFail();
  } else if (DebugKeyWentDown(GetScene(), platform::Key::F4)) {
    player->PlayerWin();
  }
}

}  // namespace game
