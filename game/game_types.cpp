#include "game/game_types.h"

#include "game/core/game_data_main.h"
#include "game/core/panel.h"
#include "game/core/startup.h"
#include "game/core/ui_manager.h"

namespace game {

void RegisterGameTypes(platform::Registry& registry) {
  registry.Register<GameDataMain>("GameDataMain")
      .Field("playerSpeed", &GameDataMain::playerSpeed)
      .Field("startHeight", &GameDataMain::startHeight)
      .Field("minHeight", &GameDataMain::minHeight)
      .Field("maxHeight", &GameDataMain::maxHeight)
      .Field("stretchScale", &GameDataMain::stretchScale)
      .Field("minBodyWidth", &GameDataMain::minBodyWidth)
      .Field("maxBodyWidth", &GameDataMain::maxBodyWidth)
      .Field("stickyDelay", &GameDataMain::stickyDelay)
      .Field("bodyCutMultiplier", &GameDataMain::bodyCutMultiplier)
      .Field("playerFinishSpeed", &GameDataMain::playerFinishSpeed)
      .Field("playerFinishJumpDistance", &GameDataMain::playerFinishJumpDistance)
      .Field("playerFinishJumpHeight", &GameDataMain::playerFinishJumpHeight)
      .Field("healthPointValue", &GameDataMain::healthPointValue)
      .Field("barrierDamageDelay", &GameDataMain::barrierDamageDelay)
      .Field("slideSensitivity", &GameDataMain::slideSensitivity)
      .Field("camDistanceMin", &GameDataMain::camDistanceMin)
      .Field("camDistanceMax", &GameDataMain::camDistanceMax);
  registry.Register<ScriptableInitializer>("ScriptableInitializer");
  registry.Register<Analytics>("Analytics");
  registry.RegisterEnum<UIManager::State>({{"Start", UIManager::State::Start},
                                           {"Process", UIManager::State::Process},
                                           {"Win", UIManager::State::Win},
                                           {"Fail", UIManager::State::Fail}});
  registry.Register<Panel>("Panel");
  registry.Register<UIManager>("UIManager");
}

}  // namespace game
