#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/content_paths.h"
#include "platform/prefs/prefs_store.h"

namespace game {

// Everything one run of the game owns, in the order it must be torn down: the scene goes first
// (its components may still write preferences and read assets while they are destroyed), then
// the assets, and the preferences are saved last.
class GameSession {
 public:
  struct Options {
    // --content, else the build tree's content/, else the installed one.
    platform::ContentSearch content;
    std::filesystem::path dataDir;   // --data-dir; empty: the player's data folder
    bool keepPrefsInMemory = false;  // tools and benchmarks: nothing is read or written
    bool debugKeys = false;          // --debug-keys: F2 fails the run, F3 cuts the body
    bool showFps = false;            // --fps: the frame counter shows (the debug keys show it too)
    // The game's own sound device; tools and tests stay silent.
    platform::AudioDeviceKind audio = platform::AudioDeviceKind::None;
  };

  // Loads the scene from the content folder. Nothing (after logging every error, or adding it to
  // `errors` when given) when the content folder or a file in it is broken, or when the scene
  // lacks what the game needs to start.
  static std::unique_ptr<GameSession> Open(const Options& options,
                                           platform::ErrorList* errors = nullptr);
  ~GameSession();

  platform::Scene& GetScene() { return *_scene; }

 private:
  GameSession(platform::PrefsStore prefs, platform::ContentPaths paths);

  platform::PrefsStore _prefs;
  platform::AssetStore _assets;
  std::unique_ptr<platform::Scene> _scene;
};

}  // namespace game
