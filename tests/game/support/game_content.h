#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

// What a test scene holds besides the start-up: each screen's entry in the "Screens" object (a
// bare panel, or a template of the game's own), the level list, and whether the runner's layer
// keeps from touching itself, as in the game.
struct SceneParts {
  std::string_view start = R"({"name": "Start", "components": [{"type": "Panel"}]})";
  std::string_view process = R"({"name": "Process", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Panel", "_hideOnStart": true, "_animDuration": 0.1}],
        "children": [{"name": "SlideArea", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": "#FFFFFF00"},
          {"type": "DragSurface"},
          {"type": "SlideArea"}]}]})";
  std::string_view win =
      R"({"name": "Win", "components": [{"type": "Panel", "_hideOnStart": true}]})";
  std::string_view fail =
      R"({"name": "Fail", "components": [{"type": "Panel", "_hideOnStart": true}]})";
  std::string_view levels = R"([{"LevelPrefab": "levels/level"}])";
  bool playerIgnoresPlayer = true;
};

// The start-up, the four screens under a UIManager and a level manager: by default the in-run
// screen with its slide area, bare panels for the others and the one level "levels/level".
inline std::string ScreensScene(const SceneParts& parts = {}) {
  std::string text = R"({"format": "slimeline-scene", "version": 1,
  "layers": ["Default", "RoadEnvironment", "Player"],
)";
  if (parts.playerIgnoresPlayer)
    text += R"(  "ignoreCollisions": [["Player", "Player"]],
)";
  text += R"(  "objects": [
    {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
      "_dataHolders": ["data/GameDataMain"]}]},
    {"name": "Screens", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "UIManager", "_startPanel": "Screens/Start",
        "_processPanel": "Screens/Process", "_winPanel": "Screens/Win",
        "_failPanel": "Screens/Fail"}],
     "children": [
       )";
  text += parts.start;
  for (std::string_view screen : {parts.process, parts.win, parts.fail}) {
    text += ",\n       ";
    text += screen;
  }
  text += "]},\n";
  text += R"(    {"name": "Levels", "components": [{"type": "LevelManager",
      "Levels": )";
  text += parts.levels;
  text += R"(}]}
  ]})";
  return text;
}

// A screen template of the game's own content (content/templates/screens/`file`), as it ships.
inline std::string ShippedScreenTemplate(std::string_view file) {
  std::ifstream in(std::filesystem::path(SLIMELINE_SOURCE_DIR) / "content/templates/screens" /
                   file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace game::test
