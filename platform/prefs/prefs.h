#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/scene.h"
#include "platform/prefs/prefs_store.h"

namespace platform {

// The stored preferences as the game reaches them: `scene.System<Prefs>()`. The application
// attaches the store it opened; until then values live in a store in memory. Changes are written
// at the end of the frame in which they were made and when the application quits, so the game
// never has to ask for a save.
class Prefs : public SceneSystem {
 public:
  explicit Prefs(Scene& /*scene*/) {}

  // The store must outlive the scene (the application owns both).
  void Attach(PrefsStore& store) { _store = &store; }

  int GetInt(std::string_view key, int fallback = 0) const { return _store->GetInt(key, fallback); }
  void SetInt(std::string_view key, int value) { _store->SetInt(key, value); }
  bool HasKey(std::string_view key) const { return _store->HasKey(key); }
  void DeleteKey(std::string_view key) { _store->DeleteKey(key); }
  bool Save() { return _store->Save(); }
  // Empty while the values live in memory only.
  const std::filesystem::path& FilePath() const { return _store->FilePath(); }

  void LateFrame(float /*deltaSeconds*/) override { _store->Save(); }

 private:
  PrefsStore _memory;
  PrefsStore* _store = &_memory;
};

}  // namespace platform
