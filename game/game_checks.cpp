#include "game/game_checks.h"

#include <algorithm>

#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"

namespace game {

platform::ErrorList CheckGameStart(const platform::ContentPaths& paths) {
  platform::ErrorList errors;
  const std::string scene = paths.Display(paths.Root() / "scene.json");
  const auto missing = [&](std::string message) {
    errors.Add({.file = scene, .line = 1, .pointer = "", .message = std::move(message)});
  };
  if (!GameDataMain::Default()) {
    missing(
        "expected a ScriptableInitializer whose _dataHolders publish a GameDataMain (the tuning "
        "the runner reads)");
  }
  const LevelManager* levels = LevelManager::Default();
  const bool playable =
      levels && std::any_of(levels->Levels.begin(), levels->Levels.end(),
                            [](const Level& level) { return level.LevelPrefab.Get() != nullptr; });
  if (!playable) {
    missing("expected a LevelManager whose Levels list has at least one entry with a LevelPrefab");
  }
  if (!UIManager::Default()) {
    missing("expected a UIManager with the four screens' panels (start, in-run, win, fail)");
  }
  return errors;
}

}  // namespace game
