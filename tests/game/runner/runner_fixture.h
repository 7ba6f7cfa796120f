/*
 * Assembles a small runner level as JSON and plays it in a real scene, so tests can drive the
 * runner by counted physics steps. Building a RunnerScene only writes the tuning, level and scene
 * content; Load then brings up the scene and sizes its canvas, and Steps advances it. The
 * accessors look the live components up afresh on each call, starting from the default Player, so
 * they are for use after Load has succeeded.
 */
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "game/control/user_controll.h"
#include "game/core/game_data_main.h"
#include "game/runner/camera_manager.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game::test {

// A level with a straight road, its finish beside it and a runner carrying the steering
// controller (unless left out) and the camera rig, on a scene with the four screens (the in-run
// one holding the drag area) and the level manager.
inline std::string RunnerLevel(bool withController, float designerFieldOfView = 50.0f) {
  // Doubled braces come out as single JSON braces; the two plain placeholders are filled in order,
  // first the Body's component list, then the camera's fieldOfView. Without the controller the
  // first becomes empty text, leaving a valid empty list.
  return fmt::format(R"({{"format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {{"name": "Road", "components": [{{"type": "Path", "settings": {{"interpolation": "Linear"}},
      "points": [{{"position": [0, 0, 0]}}, {{"position": [0, 0, 200]}}]}}]}},
    {{"name": "Finish", "components": [{{"type": "Finish", "_spline": "Finish/Ramp"}}],
     "children": [{{"name": "Ramp", "components": [{{"type": "Path",
       "settings": {{"interpolation": "Linear"}},
       "points": [{{"position": [0, 0, 200]}}, {{"position": [0, 0, 220]}}]}}]}}]}},
    {{"name": "Runner", "components": [
      {{"type": "PathFollower", "path": "Road"}},
      {{"type": "PartHolder", "_head": "Runner/Body/Head", "_middle": "Runner/Body/Middle",
       "_root": "Runner/Body/Root"}},
      {{"type": "Player"}}],
     "children": [
       {{"name": "Body", "components": [{}],
        "children": [{{"name": "Root"}}, {{"name": "Middle", "transform": {{"position": [0, 1, 0]}}}},
                     {{"name": "Head", "transform": {{"position": [0, 2, 0]}}}}]}},
       {{"name": "Rig", "components": [{{"type": "CameraManager", "_follow": "Runner/Rig/Follow",
          "_lookAt": "Runner/Rig/LookAt", "_finishPosition": "Runner/Rig/FinishPosition"}}],
        "children": [{{"name": "Follow", "transform": {{"position": [0, 4, -9]}}}},
                     {{"name": "LookAt"}},
                     {{"name": "FinishPosition", "transform": {{"position": [3, 6, -8]}}}}]}},
       {{"name": "Main Camera", "tag": "MainCamera", "components": [
         {{"type": "VirtualCamera", "fieldOfView": {}}},
         {{"type": "ThirdPersonFollow", "cameraDistance": 10}},
         {{"type": "ResolutionHandler"}}]}}]}}
  ]}})",
                     withController ? R"({"type": "UserControll"})" : "", designerFieldOfView);
}

// Runs the runner's scene in frames of exactly one physics step, so a test can count them.
class RunnerScene {
 public:
  // In seconds, so Steps(50) plays one second.
  static constexpr double STEP = 0.02;

  // Content has to be written before Load reads it, so a test that wants different files can still
  // overwrite them through game in between.
  explicit RunnerScene(bool withController = true, float designerFieldOfView = 50.0f) {
    game.Write("data/GameDataMain.json", TUNING);
    game.Write("levels/level.json", RunnerLevel(withController, designerFieldOfView));
    game.Write("scene.json", ScreensScene());
  }

  // The canvas belongs to the loaded scene, so its size can be set only after loading; on failure
  // the function returns before touching the scene.
  bool Load(platform::Vec2 screen = {1080.0f, 1920.0f}) {
    if (!game.Load()) return false;
    game.scene->System<platform::Canvas>().SetScreenSize(screen);
    return true;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) game.scene->Frame(STEP);
  }

  platform::Scene& Scene() { return *game.scene; }
  Player& Runner() { return Found(Player::Default(), "Player"); }
  PartHolder& Parts() { return Found(Runner().Parts(), "PartHolder on the runner"); }
  // Searches the runner's whole hierarchy, since the level puts the controller on the Body child.
  // A scene built with withController false has none to find.
  UserControll& Controller() {
    return Found(Runner().Owner().GetComponentInChildren<UserControll>(),
                 "UserControll on the runner");
  }
  CameraManager& Cameras() {
    return Found(Runner().Owner().GetComponentInChildren<CameraManager>(),
                 "CameraManager on the runner");
  }
  GameDataMain& Tuning() { return Found(GameDataMain::Default(), "GameDataMain"); }

  GameContent game;
};

}  // namespace game::test
