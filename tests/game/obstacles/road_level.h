/*
 * Builds a level around the game's own runner on a straight road and plays it frame by frame for
 * tests. The constructor only writes content: files copied from the source tree, then the tuning,
 * the level and the scene. Load reads that content into a scene, StartRun puts the UI into its
 * running state, and Steps or Seconds move time on. The accessors look their objects up afresh at
 * each call, so they need a successful Load first.
 */
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/body/stretchy_body.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game::test {

// The game's own runner on a straight 100 m road, and whatever objects a test places beside it
// in the level.
inline std::string RoadLevelFile(std::string_view extraObjects) {
  // Doubled braces come out of the formatter as single ones; only the two empty pairs near the end
  // are filled. The first takes a comma only when there are extra objects, so extraObjects must be
  // JSON objects separated by commas, with no comma at either end. Its own braces stay single,
  // because inserted text is not parsed again.
  return fmt::format(R"({{"format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {{"name": "Road", "components": [{{"type": "Path", "settings": {{"interpolation": "Linear"}},
      "points": [{{"position": [0, 0, 0]}}, {{"position": [0, 0, 100]}}]}},
      {{"type": "RoadSingleton"}}]}},
    {{"name": "Finish", "components": [{{"type": "Finish", "_spline": "Finish/Ramp"}}],
     "children": [{{"name": "Ramp", "components": [{{"type": "Path",
       "settings": {{"interpolation": "Linear"}},
       "points": [{{"position": [0, 0, 100]}}, {{"position": [0, 0, 120]}}]}}]}}]}},
    {{"template": "templates/runner", "name": "Runner",
     "overrides": [{{"object": "", "type": "PathFollower", "path": "Road"}}]}}{}{}
  ]}})",
                     extraObjects.empty() ? "" : ",\n", extraObjects);
}

// Runs in frames of exactly one physics step, so a test can count them.
class RoadLevel {
 public:
  static constexpr double STEP = 0.02;

  explicit RoadLevel(std::string_view extraObjects = {}) {
    const std::filesystem::path source = std::filesystem::path(SLIMELINE_SOURCE_DIR) / "content";
    // The game's own templates (runner, head, pickups, barriers) and their materials.
    for (const char* folder : {"templates", "materials", "anims"}) {
      for (const auto& entry : std::filesystem::directory_iterator(source / folder)) {
        // These folders are copied one level deep: a subfolder is skipped along with its files.
        if (!entry.is_regular_file()) continue;
        game.Write(std::string(folder) + "/" + entry.path().filename().string(),
                   Read(entry.path()));
      }
    }
    // The barriers' own hit sounds.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "sounds")) {
      if (!entry.is_regular_file()) continue;
      // The path is kept relative to the content folder, so sounds in subfolders land under the
      // same names the content uses.
      game.Write(std::filesystem::relative(entry.path(), source).string(), Read(entry.path()));
    }
    game.Write("data/GameDataMain.json", TUNING);
    game.Write("levels/level.json", RoadLevelFile(extraObjects));
    game.Write("scene.json", ScreensScene());
  }

  static constexpr platform::Vec2 SCREEN{1080.0f, 1920.0f};

  // On success two frames have already been played with the screen size set, so a test's own count
  // starts 0.04 s into the scene.
  bool Load() {
    if (!game.Load()) return false;
    game.scene->System<platform::Canvas>().SetScreenSize(SCREEN);
    Steps(2);
    return true;
  }
  void StartRun() {
    Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) game.scene->Frame(STEP);
  }
  // Adding a half before the cast rounds to the nearest step: 0.25 s is 12.5 steps and plays 13.
  void Seconds(double seconds) { Steps(static_cast<int>(seconds / STEP + 0.5)); }

  platform::Scene& Scene() { return *game.scene; }
  Player& Runner() { return Found(Player::Default(), "Player"); }
  StretchyBody& Body() {
    return Found(Runner().GetComponentInChildren<StretchyBody>(), "StretchyBody on the runner");
  }
  BodyCollisionTracker& BodyTracker() {
    return Found(Runner().GetComponent<BodyCollisionTracker>(),
                 "BodyCollisionTracker on the runner");
  }
  HeadCollisionTracker& HeadTracker() {
    return Found(Runner().GetComponentInChildren<HeadCollisionTracker>(),
                 "HeadCollisionTracker on the runner");
  }
  // An object of the level by its path from the level's root, or nullptr.
  platform::Object* Find(std::string_view path) {
    platform::Transform& levels = Found(LevelManager::Default(), "LevelManager").GetTransform();
    // Without a level instance there is no first child to ask for.
    if (levels.ChildCount() == 0) return nullptr;
    return levels.Child(0).Owner().FindChild(path);
  }

  GameContent game;

 private:
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

}  // namespace game::test
