/*
 * Checks a content folder and swaps a running session for one opened from changed files.
 * BetweenFrames polls the watcher; on a change, Reload checks the content while the old game still
 * stands, closes that game, opens the new one and returns to the level being played. Content can
 * pass the check and still fail to open, so a temporary copy of the last content that opened
 * serves as the fallback. RunHeadlessWatched runs frames with this step after each.
 */
#include "game/content_reload.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "game/core/level_manager.h"
#include "game/game_checks.h"
#include "game/game_types.h"
#include "platform/core/log.h"
#include "platform/data/asset_store.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/ui/problem_overlay.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> JsonAssetNames(const fs::path& root) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    // The name is the path below the root without its extension: levels/first.json becomes
    // "levels/first". Sorting follows because directory order is unspecified.
    fs::path name = it->path().lexically_relative(root);
    name.replace_extension();
    names.push_back(name.generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const platform::ErrorList& errors) {
  std::vector<std::string> lines;
  for (const platform::DataError& error : errors.Errors()) {
    lines.push_back(platform::FormatError(error));
  }
  return lines;
}

// Replaces `to` with a copy of `from`; false (logged) when the copy failed.
bool CopyFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // Without this, files since deleted from the content would live on in the copy, and the copy
  // would fail on files already there.
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) {
    platform::LogWarning("reload.keep", "cannot keep a copy of {} in {}: {}", from.string(),
                         to.string(), ec.message());
    return false;
  }
  return true;
}

}  // namespace

platform::ErrorList CheckContent(const platform::ContentPaths& paths) {
  platform::ErrorList errors;
  platform::Registry registry;
  RegisterAllTypes(registry);
  platform::AssetStore assets(paths, registry);
  errors.Append(platform::CheckScene(assets));
  for (const std::string& name : JsonAssetNames(paths.Root())) {
    // CheckScene has already dealt with the scene file.
    if (name != "scene") assets.Load(name, errors);
  }
  // The start-up check runs only when the scene and every asset read without an error.
  if (errors.Empty()) errors.Append(CheckGameStart(paths));
  errors.SortByPlace();
  return errors;
}

HotReload::HotReload(GameSession::Options options, std::unique_ptr<GameSession> session)
    : _options(std::move(options)), _session(std::move(session)) {}

HotReload::~HotReload() {
  std::error_code ec;
  // The path is empty unless Start got as far as choosing one. The error code keeps a failed
  // removal from throwing out of the destructor.
  if (!_lastGood.empty()) fs::remove_all(_lastGood, ec);
}

bool HotReload::Start(std::string& error) {
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(_options.content, error);
  if (!paths) return false;
  _root = paths->Root();
  if (!_watcher.Open(_root, error)) return false;
  // The process id keeps two games running at once from sharing a copy.
  _lastGood = fs::temp_directory_path() / fmt::format("slimeline-last-good-{}", ::getpid());
  KeepAsLastGood();
  platform::LogInfo("reload.watch", "watching {} for changes", _root.string());
  return true;
}

bool HotReload::BetweenFrames(double seconds) {
  // The watcher's clock is the sum of frame times, not the wall clock.
  _time += seconds;
  const std::vector<std::string> changed = _watcher.Poll(_time);
  if (changed.empty()) return false;
  platform::LogInfo("reload.changed", "changed: {}; reloading", fmt::join(changed, ", "));
  return Reload();
}

bool HotReload::Reload() {
  std::string error;
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(_options.content, error);
  if (!paths) {
    platform::ErrorList errors;
    errors.Add({.file = _root.string(), .line = 0, .pointer = "", .message = error});
    ShowBroken(errors);
    return false;
  }
  const platform::ErrorList problems = CheckContent(*paths);
  if (!problems.Empty()) {
    ShowBroken(problems);
    return false;
  }
  // Read before the old session goes, because the default manager changes with the game.
  const LevelManager* levels = LevelManager::Default();
  const int level = levels ? levels->CurrentLevelIndex : 0;
  const bool numberedByPlace = levels && levels->NumberedByPlace();
  // The old game goes first: its quit hooks and its tear-down save what it holds, and the new one
  // reads that and becomes the game's Default instances.
  _session->GetScene().Quit();
  _session.reset();
  platform::ErrorList openErrors;
  _session = GameSession::Open(_options, &openErrors);
  if (!_session) {
    // The old session is already closed, so the copy has to take over. ShowBroken comes after it,
    // so that the problems appear in the scene now playing.
    _session = OpenLastGood();
    ShowBroken(openErrors);
    if (!_session) return false;
  } else {
    _problems.clear();
    // Only content that has really opened may replace the fallback copy.
    KeepAsLastGood();
  }
  if (LevelManager* now = LevelManager::Default()) {
    // The new content may have fewer levels: index 5 of what are now 3 levels falls back to 0.
    const int kept = level < static_cast<int>(now->Levels.size()) ? level : 0;
    if (numberedByPlace) {
      now->PlayLevelAt(kept);
    } else {
      now->SelectLevel(kept, false);
    }
  }
  platform::ShowProblems(GetScene(), _problems);
  // A fallback counts too, since the old scene is gone either way and the caller must fetch the
  // new one.
  ++_reloads;
  platform::LogInfo("reload.done", "reloaded {} (level {})", _root.string(), level);
  return true;
}

void HotReload::ShowBroken(const platform::ErrorList& errors) {
  _problems = Lines(errors);
  // Warnings, not errors: a file broken while editing and mended later is not a failed run.
  for (const std::string& line : _problems) platform::LogWarning("reload.broken", "{}", line);
  platform::LogWarning("reload.kept", "kept playing the last good version of {}", _root.string());
  if (_session) platform::ShowProblems(GetScene(), _problems);
}

std::unique_ptr<GameSession> HotReload::OpenLastGood() {
  GameSession::Options lastGood = _options;
  lastGood.content = {.explicitDir = _lastGood.string()};
  platform::ErrorList errors;
  std::unique_ptr<GameSession> session = GameSession::Open(lastGood, &errors);
  if (!session) {
    platform::LogError("reload.last_good", "the last good content no longer starts either:\n{}",
                       errors.ToString());
  }
  return session;
}

void HotReload::KeepAsLastGood() {
  if (!_lastGood.empty()) CopyFolder(_root, _lastGood);
}

long RunHeadlessWatched(HotReload& reload, const platform::HeadlessLoopDesc& desc,
                        const std::function<void(platform::Scene&)>& prepare) {
  // The small subtraction absorbs rounding: a quotient of 60.0000000001 still gives 60 frames,
  // while 60.5 gives 61.
  const long frames = static_cast<long>(std::ceil(desc.seconds / desc.frameSeconds - 1e-9));
  if (prepare) prepare(reload.GetScene());
  long ran = 0;
  while (ran < frames && (!desc.keepRunning || desc.keepRunning())) {
    reload.GetScene().Frame(desc.frameSeconds);
    ++ran;
    // BetweenFrames stands first in the condition so that reloading works without a prepare
    // function. The scene is fetched anew each time because a reload replaces it.
    if (reload.BetweenFrames(desc.frameSeconds) && prepare) prepare(reload.GetScene());
  }
  reload.GetScene().Quit();
  return ran;
}

}  // namespace game
