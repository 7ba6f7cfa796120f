/*
 * Builds a running game from its options and takes it down again. Open finds the content folder,
 * registers the types, opens the preferences, sets up the scene's systems and only then loads the
 * scene into them. The loaded scene is then checked: a missing essential ends the attempt, while a
 * missing sound is only logged as a warning. A session that Open returns has passed each of the
 * required steps.
 */
#include "game/game_session.h"

#include <algorithm>

#include "game/audio/sound_settings.h"
#include "game/core/level_manager.h"
#include "game/debug/debug_keys.h"
#include "game/game_checks.h"
#include "game/game_types.h"
#include "game/ui/fps_counter.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/physics/scene_physics.h"
#include "platform/prefs/browser_storage.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tweens.h"

namespace game {

std::unique_ptr<GameSession> GameSession::Open(const Options& options,
                                               platform::ErrorList* errors) {
  // Errors go either to the caller's list or to the log, never to both.
  const auto report = [errors](const platform::ErrorList& found) {
    if (errors) {
      errors->Append(found);
    } else {
      found.Log();
    }
  };
  std::string error;
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(options.content, error);
  if (!paths) {
    platform::LogError("app.content", "{}", error);
    return nullptr;
  }
  platform::Registry& registry = platform::Registry::Default();
  // Must come before LoadScene, which can only build types the registry knows.
  RegisterAllTypes(registry);

  platform::PrefsStore prefs =
      options.keepPrefsInMemory
          ? platform::PrefsStore()
          : platform::PrefsStore::Open(options.dataDir.empty() ? platform::DefaultDataFolder()
                                                               : options.dataDir);
  prefs.onSaved = platform::TellPageSaved;
  // The constructor is private, so std::make_unique couldn't call it. Both locals are moved from
  // here on; use the session's own members below.
  std::unique_ptr<GameSession> session(new GameSession(std::move(prefs), std::move(*paths)));
  platform::Scene& scene = session->GetScene();
  scene.System<platform::Prefs>().Attach(session->_prefs);
  // Set before the scene loads, so that components created by the load already find these switches
  // in their final state.
  scene.System<DebugKeysSwitch>().enabled = options.debugKeys;
  scene.System<FrameCounterSwitch>().shown = options.showFps || options.debugKeys;
  scene.System<platform::AudioSystem>().Open(options.audio);
  // Made now rather than at their first use, which may fall in the middle of a run.
  scene.System<platform::Tweens>();
  ApplySoundSettings(scene);
  const platform::SceneLoadResult loaded = platform::LoadScene(scene, session->_assets);
  if (!loaded.Ok()) {
    // Returning here destroys the session, so its destructor still runs and saves the preferences.
    report(loaded.errors);
    return nullptr;
  }
  platform::ApplySceneSettings(scene, loaded.settings);
  // Say what is missing instead of showing an empty road or failing at the first frame.
  const platform::ErrorList missing = CheckGameStart(session->_assets.Paths());
  if (!missing.Empty()) {
    report(missing);
    return nullptr;
  }
  const platform::ErrorList silent = CheckSoundPacks(session->_assets.Paths());
  for (const platform::DataError& problem : silent.Errors()) {
    platform::LogWarning("sound.packs", "{}", platform::FormatError(problem));
  }
  return session;
}

GameSession::GameSession(platform::PrefsStore prefs, platform::ContentPaths paths)
    : _prefs(std::move(prefs)),
      _assets(std::move(paths)),
      _scene(std::make_unique<platform::Scene>()) {}

GameSession::~GameSession() {
  // Reset by hand, although member order would destroy the scene first anyway: members go only
  // after this body has ended, which would be too late for the save below.
  _scene.reset();
  // What the quit callbacks, the last frame and the destruction of the scene changed.
  _prefs.Save();
}

}  // namespace game
