#include "game/game_types.h"

#include "game/body/body_colliders.h"
#include "game/body/cutted_body_part.h"
#include "game/body/piece_toss.h"
#include "game/body/sliceable_head.h"
#include "game/body/stretchy_body.h"
#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/panel.h"
#include "game/core/startup.h"
#include "game/core/ui_manager.h"
#include "game/debug/body_debug_cut.h"
#include "game/debug/debug_keys.h"
#include "game/finish/finish.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/obstacle_types.h"
#include "game/runner/camera_manager.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "game/runner/player_animation_controller.h"
#include "game/runner/road_singleton.h"
#include "game/runner/slide_area.h"
#include "game/ui/start_fail_panels.h"
#include "platform/app/engine_types.h"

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
  registry.Register<SliceableHead>("SliceableHead");
  registry.Register<PieceToss>("PieceToss");
  registry.Register<DebugKeys>("DebugKeys");
  registry.RegisterEnum<UIManager::State>({{"Start", UIManager::State::Start},
                                           {"Process", UIManager::State::Process},
                                           {"Win", UIManager::State::Win},
                                           {"Fail", UIManager::State::Fail}});
  registry.Register<Level>("Level")
      .Field("LevelPrefab", &Level::LevelPrefab)
      .Field("SkyboxMaterial", &Level::SkyboxMaterial);
  registry.Register<LevelManager>("LevelManager");
  registry.Register<Panel>("Panel");
  registry.Register<UIManager>("UIManager");

  registry.Register<Player>("Player");
  registry.Register<PartHolder>("PartHolder");
  registry.Register<RoadSingleton>("RoadSingleton");
  registry.Register<Finish>("Finish");
  registry.Register<SlideArea>("SlideArea");
  registry.Register<UserControll>("UserControll");
  registry.Register<CameraManager>("CameraManager");
  registry.Register<PlayerAnimationController>("PlayerAnimationController");
  registry.Register<ResolutionHandler>("ResolutionHandler");

  registry.Register<StretchyBody>("StretchyBody");
  registry.Register<CuttedBodyPart>("CuttedBodyPart");
  registry.Register<BodyDebugCut>("BodyDebugCut");
  registry.Register<BodyColliders>("BodyColliders");

  RegisterObstacleTypes(registry);

  registry.Register<StartPanel>("StartPanel");
  registry.Register<FailPanel>("FailPanel");
  registry.Register<LevelWidget>("LevelWidget");
}

void RegisterAllTypes(platform::Registry& registry) {
  platform::RegisterEngineTypes(registry);
  RegisterGameTypes(registry);
}

}  // namespace game
