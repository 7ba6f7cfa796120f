#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/finish/finish.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/path/path_follower.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"

namespace game::test {

// Materials and the two stage templates a finish is built from.
inline void WriteFinishAssets(GameContent& game) {
  game.Write("materials/top.json", R"({"format": "slimeline-material", "version": 1,
    "colors": {"_BaseColor": "#FFFFFF", "_EmissionColor": "#000000"}})");
  game.Write("materials/bottom.json", R"({"format": "slimeline-material", "version": 1,
    "colors": {"_BaseColor": "#808080"}})");
  game.Write("templates/stage.json", R"({"format": "slimeline-template", "version": 1,
    "name": "Stage", "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "box", "size": [2, 2, 2]},
       "materials": ["materials/bottom"]},
      {"type": "BoxCollider", "size": [2, 2, 2]}]})");
  game.Write("templates/label.json", R"({"format": "slimeline-template", "version": 1,
    "name": "Label", "transform": {"rotation": [90, 0, 0]},
    "children": [{"name": "Text", "components": [{"type": "WorldLabel", "text": "x?"}]}]})");
}

// A red-to-blue gradient: a stage's colour tells its place on the ramp.
inline constexpr const char* RED_TO_BLUE = R"({"colorKeys": [{"time": 0, "color": "#FF0000"},
  {"time": 1, "color": "#0000FF"}]})";

// A stage block as the level file holds it: length `length` (its z-scale), top `index` stages up.
inline std::string StageBlock(int index, float length, float z) {
  return fmt::format(R"({{"name": "Stage {0}", "transform": {{"position": [0, {1}, {2}],
      "scale": [3, 0.5, {3}]}}, "components": [{{"type": "MeshRenderer",
      "mesh": {{"primitive": "box", "size": [2, 2, 2]}}, "materials": ["materials/top"]}}]}})",
                     index, 0.5f * static_cast<float>(index), z, length);
}

// A chest whose animator's "Base Layer.Open" lifts its lid to y 1 over half a second.
inline constexpr const char* ANIMATED_CHEST = R"({"name": "Chest", "components": [
  {"type": "Animator", "states": [{"name": "Base Layer.Open", "clip": "anims/open"}]}],
  "children": [{"name": "Lid"}]})";

inline void WriteChestClip(GameContent& game) {
  game.Write("anims/open.json", R"({"format": "slimeline-anim-clip", "version": 1,
    "length": 0.5, "loop": false, "curves": [{"target": "Lid", "property": "localPosition",
    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]}]})");
}

// A level with a 20-unit road and, at its end, a finish whose stages have the lengths given (the
// lowest first, each ending at the finish path's far end) and, unless left out, a closing block.
// `chest` is the finish's "Chest" child.
inline std::string FinishLevel(const std::vector<float>& lengths, bool withClosingBlock = true,
                               std::string_view chest = R"({"name": "Chest"})") {
  std::string blocks;
  const float pathLength = 2.0f * lengths.front();
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    if (!blocks.empty()) blocks += ",\n";
    blocks += StageBlock(static_cast<int>(i), lengths[i], pathLength - lengths[i]);
  }
  if (withClosingBlock) {
    blocks += fmt::format(R"(, {{"name": "Closing", "transform": {{"position": [0, 2, {}]}},
      "components": [{{"type": "MeshRenderer", "mesh": {{"primitive": "box"}},
      "materials": ["materials/top"]}}]}})",
                          pathLength + 1.0f);
  }
  return fmt::format(R"({{"format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {{"name": "Road", "components": [{{"type": "Path", "settings": {{"interpolation": "Linear"}},
      "points": [{{"position": [0, 0, 0]}}, {{"position": [0, 0, 20]}}]}}]}},
    {{"name": "Finish", "transform": {{"position": [0, 0, 20]}},
     "components": [{{"type": "Finish", "_stageCount": {0}, "_roadWidth": 3, "_roadHeight": 0.5,
       "_stageHeight": 0.5, "_stageLenMin": 4, "_stageLenMax": 4,
       "_topMaterial": "materials/top", "_bottomMaterial": "materials/bottom",
       "_baseColor": {1}, "_emissionColor": [2, 1.5, 0.5, 1],
       "_stageHolder": "Finish/Stages", "_spline": "Finish/Ramp",
       "_stagePrefab": "templates/stage", "_numPrefab": "templates/label",
       "_chest": "Finish/Chest"}}],
     "children": [
       {{"name": "Ramp", "components": [{{"type": "Path", "settings": {{"interpolation": "Linear"}},
         "points": [{{"position": [0, 0, 0]}}, {{"position": [0, 0, {2}]}}]}}]}},
       {{"name": "Stages", "children": [{3}]}},
       {4}]}},
    {{"name": "Runner", "components": [{{"type": "PathFollower", "path": "Road"}},
      {{"type": "Player"}}]}}
  ]}})",
                     lengths.size(), RED_TO_BLUE, pathLength, blocks, chest);
}

// The finish level loaded in the game's scene and past its first frame; the runner stands still.
class FinishScene {
 public:
  explicit FinishScene(const std::string& level) {
    game.Write("data/GameDataMain.json", TUNING);
    game.Write("scene.json", ScreensScene());
    WriteFinishAssets(game);
    WriteChestClip(game);
    game.Write("levels/level.json", level);
  }
  bool Load() {
    if (!game.Load()) return false;
    game.Frames(1);
    return true;
  }

  Finish& TheFinish() { return Found(Finish::Default(), "Finish"); }
  platform::PathFollower& Follower() {
    return Found(Found(Player::Default(), "Player").Follower(), "PathFollower on the runner");
  }
  // Puts the runner on the finish path with `remaining` units of it still ahead.
  void PlaceOnRamp(float remaining) {
    platform::Path& ramp = Found(TheFinish().Spline(), "finish path");
    Follower().SetPath(&ramp);
    Follower().SetPercent(1.0 - static_cast<double>(remaining) / ramp.Length());
  }
  platform::Object& Block(std::string_view name) {
    return Found(TheFinish().Owner().FindChild(std::string("Stages/") + std::string(name)),
                 "stage block " + std::string(name));
  }
  platform::Material& TopOf(std::string_view block) {
    platform::MeshRenderer& renderer =
        Found(Block(block).GetComponent<platform::MeshRenderer>(), "MeshRenderer");
    return Found(renderer.SharedMaterials().empty() ? nullptr : renderer.SharedMaterials()[0].get(),
                 "top material");
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) game.scene->Frame(0.02);
  }

  GameContent game;
};

}  // namespace game::test
