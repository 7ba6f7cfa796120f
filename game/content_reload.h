#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "platform/app/headless_loop.h"
#include "platform/core/scene.h"
#include "platform/data/content_watcher.h"
#include "platform/data/data_error.h"

namespace game {

// Every file of the content folder read and checked the way the game would start from it, without
// building a scene: the scene file, every JSON asset, and what the start-up needs. Nothing of the
// running game is touched.
platform::ErrorList CheckContent(const platform::ContentPaths& paths);

// `--watch`: while the game runs, a changed file of its content folder (a level, a template, a
// material, a data file) is checked and, when it reads well, the game is started again from the
// new content on the level it was playing, at a frame boundary. A broken file leaves the game
// playing the last good version, with the problems listed on screen and in the log.
class HotReload {
 public:
  // Takes over the running session, which was opened with `options`.
  HotReload(GameSession::Options options, std::unique_ptr<GameSession> session);
  ~HotReload();
  HotReload(const HotReload&) = delete;
  HotReload& operator=(const HotReload&) = delete;

  // Starts watching the session's content folder. On failure `error` says why (the game plays
  // on without reloading).
  bool Start(std::string& error);

  // Call between frames with the seconds of the frame that has just run. Returns true when the
  // session was replaced: the old scene is gone, GetScene() is the new one.
  bool BetweenFrames(double seconds);

  GameSession& Session() { return *_session; }
  platform::Scene& GetScene() { return _session->GetScene(); }
  int Reloads() const { return _reloads; }
  // The problems of the last change that did not load, as "file:line: /pointer: message".
  const std::vector<std::string>& Problems() const { return _problems; }

 private:
  bool Reload();
  void ShowBroken(const platform::ErrorList& errors);
  std::unique_ptr<GameSession> OpenLastGood();
  void KeepAsLastGood();

  GameSession::Options _options;
  std::unique_ptr<GameSession> _session;
  platform::ContentWatcher _watcher;
  std::filesystem::path _root;
  std::filesystem::path _lastGood;  // a copy of the content that loaded last
  double _time = 0.0;
  int _reloads = 0;
  std::vector<std::string> _problems;
};

// The headless loop for `--watch`: RunHeadless's fixed frames, with the reload between them.
// `prepare` is called with each new scene before its first frame (the canvas's screen size and
// safe area). Returns the number of frames run.
long RunHeadlessWatched(HotReload& reload, const platform::HeadlessLoopDesc& desc,
                        const std::function<void(platform::Scene&)>& prepare);

}  // namespace game
