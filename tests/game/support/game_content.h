#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/game_types.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/physics/scene_physics.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_store.h"
#include "tests/platform/data/data_test_support.h"

namespace game::test {

// A content folder written by the test, loaded the way the game loads its own: the game's types
// registered, the scene file built into a real scene with stored preferences in memory.
class GameContent {
 public:
  GameContent() { RegisterAllTypes(registry); }

  void Write(std::string_view relative, std::string_view text) { content.Write(relative, text); }

  // Builds the scene file; false (with the errors in `errors`) when it does not load.
  bool Load() {
    scene = std::make_unique<platform::Scene>();
    scene->System<platform::Prefs>().Attach(prefs);
    assets =
        std::make_unique<platform::AssetStore>(platform::ContentPaths(content.Dir()), registry);
    platform::SceneLoadResult result = platform::LoadScene(*scene, *assets);
    errors = result.errors.ToString();
    if (result.Ok()) platform::ApplySceneSettings(*scene, result.settings);
    return result.Ok();
  }
  // Destroys the scene (its components' OnDestroyed run), keeping the stored preferences.
  void Unload() {
    scene.reset();
    assets.reset();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(1.0 / 60.0);
  }

  platform::test::TempContent content;
  platform::Registry registry;
  platform::PrefsStore prefs;
  std::unique_ptr<platform::AssetStore> assets;
  std::unique_ptr<platform::Scene> scene;
  std::string errors;
};

// The tuning values the tests play with, as a data asset file.
inline constexpr std::string_view TUNING = R"({"format": "slimeline-data", "version": 1,
  "type": "GameDataMain", "fields": {"playerSpeed": 10, "startHeight": 2, "minHeight": 1,
  "maxHeight": 6, "stretchScale": 1.5, "minBodyWidth": 0.3, "maxBodyWidth": 1,
  "stickyDelay": 0.3, "bodyCutMultiplier": 1, "playerFinishSpeed": 5,
  "playerFinishJumpDistance": 3, "playerFinishJumpHeight": 1.5, "healthPointValue": 0.5,
  "barrierDamageDelay": 0.5, "slideSensitivity": 5, "camDistanceMin": 8, "camDistanceMax": 14}})";

// The start-up, the four screens' panels and a level manager whose only level is
// "levels/level": the scene that tests of a level's contents load.
inline constexpr std::string_view ONE_LEVEL_SCENE = R"({"format": "slimeline-scene", "version": 1,
  "objects": [
    {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
      "_dataHolders": ["data/GameDataMain"]}]},
    {"name": "Screens", "components": [{"type": "UIManager", "_startPanel": "Screens/Start",
      "_processPanel": "Screens/Process", "_winPanel": "Screens/Win",
      "_failPanel": "Screens/Fail"}],
     "children": [
       {"name": "Start", "components": [{"type": "Panel"}]},
       {"name": "Process", "components": [{"type": "Panel", "_hideOnStart": true}]},
       {"name": "Win", "components": [{"type": "Panel", "_hideOnStart": true}]},
       {"name": "Fail", "components": [{"type": "Panel", "_hideOnStart": true}]}]},
    {"name": "Levels", "components": [{"type": "LevelManager",
      "Levels": [{"LevelPrefab": "levels/level"}]}]}
  ]})";

// The start-up, the four screens (the in-run one with its slide area) and a level manager whose
// only level is "levels/level"; the runner's layer keeps from touching itself, as in the game.
inline constexpr std::string_view RUNNER_SCENE = R"({"format": "slimeline-scene", "version": 1,
  "layers": ["Default", "RoadEnvironment", "Player"],
  "ignoreCollisions": [["Player", "Player"]],
  "objects": [
    {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
      "_dataHolders": ["data/GameDataMain"]}]},
    {"name": "Screens", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "UIManager", "_startPanel": "Screens/Start",
        "_processPanel": "Screens/Process", "_winPanel": "Screens/Win",
        "_failPanel": "Screens/Fail"}],
     "children": [
       {"name": "Start", "components": [{"type": "Panel"}]},
       {"name": "Process", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Panel", "_hideOnStart": true, "_animDuration": 0.1}],
        "children": [{"name": "SlideArea", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": "#FFFFFF00"},
          {"type": "DragSurface"},
          {"type": "SlideArea"}]}]},
       {"name": "Win", "components": [{"type": "Panel", "_hideOnStart": true}]},
       {"name": "Fail", "components": [{"type": "Panel", "_hideOnStart": true}]}]},
    {"name": "Levels", "components": [{"type": "LevelManager",
      "Levels": [{"LevelPrefab": "levels/level"}]}]}
  ]})";

}  // namespace game::test
