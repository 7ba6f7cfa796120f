#include "game/debug/debug_keys.h"

#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace game {

void DebugKeys::OnFrame() {
  const platform::Input& input = GetScene().System<platform::Input>();
  Player* player = Player::Default();
  UIManager* ui = UIManager::Default();
  if (input.KeyWentDown(platform::Key::F2) && player && ui &&
      ui->CurentState() == UIManager::State::Process) {
    player->PlayerFail();
  }
}

}  // namespace game
