/*
 * Folds what a run has reached into one 64-bit hash and formats it as text. The values go in one
 * after another in a fixed order.
 */
#include "game/autoplay/run_state.h"

#include <fmt/format.h>

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/ui_manager.h"
#include "game/runner/player.h"
#include "platform/core/state_hash.h"
#include "platform/prefs/prefs.h"

namespace game {

std::uint64_t RunStateHash(platform::Scene& scene) {
  platform::StateHash hash;
  platform::AddSceneTransforms(scene, hash);
  // A missing part hashes apart from any value it could have had.
  const Player* player = Player::Default();
  hash.Add(std::uint64_t{player != nullptr});
  if (player) hash.Add(player->height);
  const UIManager* ui = UIManager::Default();
  // The +1 keeps a state of value 0 (which adds 1) apart from no manager at all (which adds 0).
  hash.Add(ui ? static_cast<std::uint64_t>(ui->CurentState()) + 1 : 0);
  const LevelManager* levels = LevelManager::Default();
  hash.Add(levels ? static_cast<std::uint64_t>(levels->CurrentLevelIndex) + 1 : 0);
  hash.Add(static_cast<std::uint64_t>(MoneyManager::GetMoney(scene.System<platform::Prefs>())));
  return hash.Value();
}

// Zero-padded to 16 hex digits: a hash of 255 gives "state=00000000000000ff".
std::string StateLine(std::uint64_t hash) { return fmt::format("state={:016x}", hash); }

}  // namespace game
