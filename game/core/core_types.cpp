#include "game/core/core_types.h"

#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/panel.h"
#include "game/core/startup.h"
#include "game/core/ui_manager.h"
#include "platform/data/registry.h"

namespace game {

void RegisterCoreTypes(platform::Registry& registry) {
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
  registry.Register<ScriptableInitializer>("ScriptableInitializer")
      .Field("_dataHolders", &ScriptableInitializer::_dataHolders);
  registry.Register<Analytics>("Analytics");
  registry.RegisterEnum<UIManager::State>({{"Start", UIManager::State::Start},
                                           {"Process", UIManager::State::Process},
                                           {"Win", UIManager::State::Win},
                                           {"Fail", UIManager::State::Fail}});
  registry.Register<Level>("Level")
      .Field("LevelPrefab", &Level::LevelPrefab)
      .Field("SkyboxMaterial", &Level::SkyboxMaterial);
  registry.Register<LevelManager>("LevelManager")
      .Field("editorMode", &LevelManager::editorMode)
      .Field("CurrentLevelIndex", &LevelManager::CurrentLevelIndex)
      .Field("Levels", &LevelManager::Levels, platform::FieldFlags::Required);
  registry.Register<Panel>("Panel")
      .Field("_hideOnStart", &Panel::_hideOnStart)
      .Field("_animDuration", &Panel::_animDuration);
  registry.Register<UIManager>("UIManager")
      .Field("_startPanel", &UIManager::_startPanel, platform::FieldFlags::Required)
      .Field("_processPanel", &UIManager::_processPanel, platform::FieldFlags::Required)
      .Field("_winPanel", &UIManager::_winPanel, platform::FieldFlags::Required)
      .Field("_failPanel", &UIManager::_failPanel, platform::FieldFlags::Required);
}

}  // namespace game
