#include "game/core/level_manager.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "game/core/level_selection.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"

namespace game {
namespace {

// Stored counters and indices come from a file the player can edit: a step past the end of the
// int range stays at the end instead of wrapping round to the other one.
int StepSaturated(int value, int step) {
  if (step > 0 && value > std::numeric_limits<int>::max() - step) {
    return std::numeric_limits<int>::max();
  }
  if (step < 0 && value < std::numeric_limits<int>::min() - step) {
    return std::numeric_limits<int>::min();
  }
  return value + step;
}

}  // namespace

void LevelManager::OnCreate() {
  editorMode = false;
  const bool anyPlayable =
      std::any_of(Levels.begin(), Levels.end(), [](const Level& l) { return l.LevelPrefab; });
  if (!anyPlayable) {
    platform::LogError("level.empty_list",
                       "{}: LevelManager.Levels has no entry with a LevelPrefab; there is no level "
                       "to play",
                       Owner().Name());
    return;
  }
  SelectLevel(GetScene().System<platform::Prefs>().GetInt(PREFS_KEY_LAST_INDEX), true);
}

int LevelManager::PassedCount() const {
  // An edited save can hold a negative count: it counts as none passed.
  return std::max(GetScene().System<platform::Prefs>().GetInt(PREFS_KEY_LEVEL_ID), 0);
}

int LevelManager::CurrentLevelCount() const {
  return StepSaturated(_numberedByPlace ? CurrentLevelIndex : PassedCount(), 1);
}

void LevelManager::PlayLevelAt(int levelIndex) {
  _numberedByPlace = true;
  SelectLevel(levelIndex, false);
}

bool LevelManager::HasTemplate(int index) const {
  return index >= 0 && index < static_cast<int>(Levels.size()) && Levels[index].LevelPrefab.Get();
}

// A plain array: std::vector<bool> cannot be spanned.
std::unique_ptr<bool[]> LevelManager::PlayableFlags() const {
  auto playable = std::make_unique<bool[]>(Levels.size());
  for (std::size_t i = 0; i < Levels.size(); ++i)
    playable[i] = Levels[i].LevelPrefab.Get() != nullptr;
  return playable;
}

int LevelManager::GetCorrectedIndex(int levelIndex) const {
  const auto playable = PlayableFlags();
  const LevelChoice choice{.hasTemplate = {playable.get(), Levels.size()},
                           .currentIndex = CurrentLevelIndex,
                           .passedCount = PassedCount(),
                           .editorMode = editorMode};
  return CorrectedLevelIndex(choice, levelIndex, platform::Random::Default());
}

void LevelManager::SelectLevel(int levelIndex, bool indexCheck) {
  if (indexCheck) levelIndex = GetCorrectedIndex(levelIndex);
  if (!HasTemplate(levelIndex)) {
    platform::LogError("level.no_prefab", "<color=red>There is no prefab attached!</color>");
    // A corrected selection in play goes on to the next level that can be played, so that a
    // gap in the list does not keep the won level in place for good.
    if (!indexCheck || editorMode) return;
    const auto playable = PlayableFlags();
    levelIndex = NextPlayableLevel({playable.get(), Levels.size()}, levelIndex);
    if (levelIndex < 0) return;
  }
  SelLevelParams(Levels[levelIndex]);
  CurrentLevelIndex = levelIndex;
}

void LevelManager::SelLevelParams(const Level& level) {
  if (const platform::Template* prefab = level.LevelPrefab.Get()) {
    ClearChilds();
    platform::Instantiate(*prefab, GetScene(), &GetTransform());
  }
  if (const platform::MaterialAsset* sky = level.SkyboxMaterial.Get()) {
    platform::SetSceneSky(GetScene(), sky);
  }
}

void LevelManager::ClearChilds() {
  // At once, so that the old level has unsubscribed from everything before the new one exists.
  while (GetTransform().ChildCount() > 0) {
    GetScene().DestroyImmediate(GetTransform().Child(GetTransform().ChildCount() - 1).Owner());
  }
}

void LevelManager::NextLevel() {
  if (!editorMode) {
    auto& prefs = GetScene().System<platform::Prefs>();
    prefs.SetInt(PREFS_KEY_LEVEL_ID, StepSaturated(PassedCount(), 1));
  }
  SelectLevel(StepSaturated(CurrentLevelIndex, 1), true);
}

void LevelManager::RestartLevel() { SelectLevel(CurrentLevelIndex, false); }

void LevelManager::PrevLevel() { SelectLevel(StepSaturated(CurrentLevelIndex, -1), true); }

void LevelManager::ClearListAtIndex(int levelIndex) {
  if (levelIndex >= 0 && levelIndex < static_cast<int>(Levels.size())) {
    Levels[levelIndex].LevelPrefab.Reset();
  }
}

void LevelManager::StoreLastIndex() {
  GetScene().System<platform::Prefs>().SetInt(PREFS_KEY_LAST_INDEX, CurrentLevelIndex);
}

}  // namespace game
