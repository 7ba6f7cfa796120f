#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/data/template.h"
#include "platform/render/material_asset.h"

namespace game {

// One entry of the level list.
struct Level {
  platform::Ref<platform::Template> LevelPrefab;
  // The scene's sky while this level is up; none: the sky stays as it was.
  platform::Ref<platform::MaterialAsset> SkyboxMaterial;
};

// Keeps the list of levels, puts the one to play in the scene as its only child, and counts the
// levels passed across runs of the game.
class LevelManager final : public platform::Component {
 public:
  static constexpr std::string_view PREFS_KEY_LEVEL_ID = "CurrentLevelCount";
  static constexpr std::string_view PREFS_KEY_LAST_INDEX = "LastLevelIndex";

  // Published as soon as it exists, before any creation step runs.
  LevelManager() { _default = this; }
  static LevelManager* Default() { return _default.Get(); }

  bool editorMode = false;
  // Index into Levels of the level in the scene.
  int CurrentLevelIndex = 0;
  std::vector<Level> Levels;

  // The 1-based number of the level being played: the stored counter of levels passed, plus one,
  // or its place in the list once PlayLevelAt chose it. The stored counter may have been edited
  // up to the largest int: the number then stays there, as does the counter when it moves on.
  int CurrentLevelCount() const;

  // Puts the level at `levelIndex` in the scene; with `indexCheck` the index is corrected first.
  void SelectLevel(int levelIndex, bool indexCheck);
  // Plays the level at `levelIndex` as if the player's progress had come to it (--level): from
  // now on a level is numbered by its place in the list, whatever the stored counter says, and
  // the counter is left as it is.
  void PlayLevelAt(int levelIndex);
  bool NumberedByPlace() const { return _numberedByPlace; }
  void NextLevel();
  void RestartLevel();
  void PrevLevel();
  int GetCorrectedIndex(int levelIndex) const;
  void SelLevelParams(const Level& level);
  void ClearChilds();
  void ClearListAtIndex(int levelIndex);
  void StartGame() {}

 protected:
  void OnCreate() override;
  void OnDestroyed() override { StoreLastIndex(); }
  void OnQuit() override { StoreLastIndex(); }

 private:
  int PassedCount() const;
  bool HasTemplate(int index) const;
  std::unique_ptr<bool[]> PlayableFlags() const;
  void StoreLastIndex();

  static inline platform::Ref<LevelManager> _default;
  bool _numberedByPlace = false;
};

}  // namespace game
