/*
 * Checks a scene that has already been built and returns what it finds as a list of errors,
 * changing nothing itself. Both functions read the objects published through the Default()
 * accessors, so they tell something useful only after the scene has been loaded. One covers what
 * the game can't start without, the other the sounds it can play without; the caller decides how
 * serious each list is.
 */
#include "game/game_checks.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/audio/sound_holder.h"
#include "game/core/game_data_main.h"
#include "game/core/level_manager.h"
#include "game/core/ui_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/data/template.h"

namespace game {

// The checks don't stop at the first failure, so a scene lacking all three pieces yields three
// errors at once.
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
  // The null test comes first because the list is read through the pointer. One entry with a
  // prefab is enough: an empty list, or one whose entries all lack a prefab, isn't playable.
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

platform::ErrorList CheckSoundPacks(const platform::ContentPaths& paths) {
  platform::ErrorList errors;
  const auto problem = [&](std::string file, std::string message) {
    errors.Add({.file = std::move(file), .line = 1, .pointer = "", .message = std::move(message)});
  };
  const SoundHolder* sounds = SoundHolder::Default();
  if (!sounds) {
    problem(paths.Display(paths.Root() / "scene.json"),
            "expected a ScriptableInitializer whose _dataHolders publish a SoundHolder: the game "
            "is silent without one");
    // The remaining checks all read the holder, so there is nothing more to examine.
    return errors;
  }
  const std::string file = paths.Display(paths.Root() / (sounds->AssetName() + ".json"));
  for (const char* pack : {"Auch", "Health", "Win", "Collision", "Jump", "Soundtrack"}) {
    // The key must match exactly, including its case. A pack with the right key but no sounds
    // counts as missing, and among packs sharing a key one with a sound is enough.
    const bool found = std::any_of(
        sounds->soundPacks.begin(), sounds->soundPacks.end(),
        [&](const SoundHolder::SoundPack& p) { return p.key == pack && !p.sounds.empty(); });
    if (!found) {
      problem(file, fmt::format("/soundPacks: expected a pack \"{}\" with at least one sound; "
                                "without it that sound is silent",
                                pack));
    }
  }
  const platform::Template* player = sounds->audioPlayerPrefab.Get();
  // The type pointer is tested before it is followed. The comparison is for exactly AudioSource,
  // so a component type derived from it wouldn't match.
  const auto isSource = [](const platform::ObjectDesc::ComponentDesc& c) {
    return c.type && c.type->type == std::type_index(typeid(platform::AudioSource));
  };
  if (player && std::none_of(player->Root().EffectiveComponents().begin(),
                             player->Root().EffectiveComponents().end(), isSource)) {
    problem(file, fmt::format("/audioPlayerPrefab: {} has no AudioSource, so no sound can play",
                              player->AssetName()));
  }
  return errors;
}

}  // namespace game
