/*
 * Describes the core game types to the registry, tying each field's text name to a member and,
 * where given, to a rule its value must meet. The names are what stored data refers to, so they
 * are separate from the C++ identifiers: a member can be renamed freely, but changing a string
 * breaks the data that uses it. A new field needs an entry here before data can set it.
 */
#include "game/core/core_types.h"

#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/panel.h"
#include "game/core/startup.h"
#include "game/core/ui_manager.h"
#include "platform/data/registry.h"

namespace game {

void RegisterCoreTypes(platform::Registry& registry) {
  using platform::NON_NEGATIVE;
  // Lengths, speeds, times and factors of the runner: none of them means anything below 0.
  registry.Register<GameDataMain>("GameDataMain")
      .Field("playerSpeed", &GameDataMain::playerSpeed, NON_NEGATIVE)
      .Field("startHeight", &GameDataMain::startHeight, NON_NEGATIVE)
      .Field("minHeight", &GameDataMain::minHeight, NON_NEGATIVE)
      .Field("maxHeight", &GameDataMain::maxHeight, NON_NEGATIVE)
      .Field("stretchScale", &GameDataMain::stretchScale, NON_NEGATIVE)
      .Field("minBodyWidth", &GameDataMain::minBodyWidth, NON_NEGATIVE)
      .Field("maxBodyWidth", &GameDataMain::maxBodyWidth, NON_NEGATIVE)
      .Field("stickyDelay", &GameDataMain::stickyDelay, NON_NEGATIVE)
      .Field("bodyCutMultiplier", &GameDataMain::bodyCutMultiplier, NON_NEGATIVE)
      .Field("playerFinishSpeed", &GameDataMain::playerFinishSpeed, NON_NEGATIVE)
      .Field("playerFinishJumpDistance", &GameDataMain::playerFinishJumpDistance, NON_NEGATIVE)
      .Field("playerFinishJumpHeight", &GameDataMain::playerFinishJumpHeight, NON_NEGATIVE)
      .Field("healthPointValue", &GameDataMain::healthPointValue, NON_NEGATIVE)
      .Field("barrierDamageDelay", &GameDataMain::barrierDamageDelay, NON_NEGATIVE)
      .Field("slideSensitivity", &GameDataMain::slideSensitivity, NON_NEGATIVE)
      .Field("camDistanceMin", &GameDataMain::camDistanceMin, NON_NEGATIVE)
      .Field("camDistanceMax", &GameDataMain::camDistanceMax, NON_NEGATIVE);
  // Carries no rule, so an empty list of data holders is accepted here.
  registry.Register<ScriptableInitializer>("ScriptableInitializer")
      .Field("_dataHolders", &ScriptableInitializer::_dataHolders);
  // Has no fields: registering the name is enough for data to refer to the type.
  registry.Register<Analytics>("Analytics");
  // Data spells a state by these names, so the order or the numbers of the enum can change without
  // touching it.
  registry.RegisterEnum<UIManager::State>({{"Start", UIManager::State::Start},
                                           {"Process", UIManager::State::Process},
                                           {"Win", UIManager::State::Win},
                                           {"Fail", UIManager::State::Fail}});
  // An entry names its template; null leaves a gap that play steps over.
  registry.Register<Level>("Level")
      .Field("LevelPrefab", &Level::LevelPrefab, platform::FieldFlags::Required)
      .Field("SkyboxMaterial", &Level::SkyboxMaterial);
  // At least one entry is required, but an entry may still lack its template, which is why
  // LevelManager::OnCreate checks for a playable one itself. It also sets editorMode to false, so
  // a loaded value does not last past that call.
  registry.Register<LevelManager>("LevelManager")
      .Field("editorMode", &LevelManager::editorMode)
      .Field("CurrentLevelIndex", &LevelManager::CurrentLevelIndex, NON_NEGATIVE)
      .Field("Levels", &LevelManager::Levels, platform::Range{.min = 1},
             platform::FieldFlags::Required);
  // The duration is the one number here, and 0 is allowed.
  registry.Register<Panel>("Panel")
      .Field("_hideOnStart", &Panel::_hideOnStart)
      .Field("_hidesWorldLabels", &Panel::_hidesWorldLabels)
      .Field("_unscaledTime", &Panel::_unscaledTime)
      .Field("_animDuration", &Panel::_animDuration, NON_NEGATIVE);
  // One panel for each of the four states registered above, and none may be left out.
  registry.Register<UIManager>("UIManager")
      .Field("_startPanel", &UIManager::_startPanel, platform::FieldFlags::Required)
      .Field("_processPanel", &UIManager::_processPanel, platform::FieldFlags::Required)
      .Field("_winPanel", &UIManager::_winPanel, platform::FieldFlags::Required)
      .Field("_failPanel", &UIManager::_failPanel, platform::FieldFlags::Required);
}

}  // namespace game
