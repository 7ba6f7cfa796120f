#pragma once

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "game/body/stretchy_body.h"
#include "game/core/level_manager.h"
#include "game/runner/player.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game::test {

// A level holding only a runner with a stretchy body of `pointCount` segments, straight up from
// root (0, 0, 0) over middle (0, 1, 0) to head (0, 2, 0), and the game's own cut-piece template.
inline std::string BodyLevel(int pointCount) {
  return fmt::format(R"({{"format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {{"name": "Runner", "components": [
      {{"type": "PartHolder", "_head": "Runner/Body/Head", "_middle": "Runner/Body/Middle",
       "_root": "Runner/Body/Root"}},
      {{"type": "Player"}}],
     "children": [{{"name": "Body", "components": [{{"type": "StretchyBody",
        "_pointCount": {}, "_headModel": "Runner/Body/HeadAnchor",
        "_bodySpline": "Runner/Body/Slime", "_cuttedBodyPrefab": "templates/cut_piece"}}],
       "children": [
         {{"name": "Root"}},
         {{"name": "Middle", "transform": {{"position": [0, 1, 0]}}}},
         {{"name": "Head", "transform": {{"position": [0, 2, 0]}}}},
         {{"name": "HeadAnchor"}},
         {{"name": "Slime", "components": [{{"type": "Path"}},
           {{"type": "PathMesh", "desc": {{"usePointColors": false}}}}]}}]}}]}}
  ]}})",
                     pointCount);
}

inline std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(SLIMELINE_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body level loaded and run to its first frame, with the tuning of game_content.h
// (widths 0.3 to 1, minHeight 1, stickyDelay 0.3).
class BodyGame {
 public:
  // `tuning`: the data asset's text, TUNING unless a test needs other values.
  explicit BodyGame(int pointCount, std::string_view tuning = TUNING) {
    game.Write("data/GameDataMain.json", tuning);
    game.Write("levels/level.json", BodyLevel(pointCount));
    game.Write("templates/cut_piece.json", ReadSourceFile("content/templates/cut_piece.json"));
    for (const char* material : {"materials/shirt.json", "materials/slime.json"}) {
      game.Write(material, ReadSourceFile(std::string("content/") + material));
    }
    game.Write("scene.json", ONE_LEVEL_SCENE);
  }
  bool Load() {
    if (!game.Load()) return false;
    game.Frames(1);
    return Body() != nullptr;
  }

  StretchyBody* Body() const {
    return Found(LevelManager::Default(), "LevelManager").GetComponentInChildren<StretchyBody>();
  }
  PartHolder& Parts() const {
    return Found(Found(Player::Default(), "Player").Parts(), "PartHolder on the runner");
  }
  void SetParts(const platform::Vec3& root, const platform::Vec3& middle,
                const platform::Vec3& head) {
    Parts().Root()->SetLocalPosition(root);
    Parts().Middle()->SetLocalPosition(middle);
    Parts().Head()->SetLocalPosition(head);
  }
  BodyPoint& Point(std::size_t index) const {
    return *Found(Body(), "StretchyBody in the level").Points()[index];
  }
  float Clock() const { return game.scene->GetClock().Time(); }
  // The idle swell at fraction p at the scene's current time.
  float Swell(float p) const {
    return platform::LerpClamped(1.0f + 0.2f * (std::sin(4.0f * Clock()) + 1.0f), 1.0f, 1.25f * p);
  }

  GameContent game;
};

}  // namespace game::test
