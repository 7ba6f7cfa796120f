#include "tools/level_tool/validate.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "game/game_checks.h"
#include "game/game_session.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"
#include "platform/core/log.h"
#include "platform/data/asset_store.h"
#include "platform/data/content_paths.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "tools/level_tool/content_file.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Every JSON file of the content folder, as asset names, in a stable order.
std::vector<std::string> AllAssetNames(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    fs::path name = entry.path().lexically_relative(root);
    name.replace_extension();
    names.push_back(name.generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

ValidateReport Validate(const ValidateOptions& options) {
  ValidateReport report;
  std::string error;
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(options.content, error);
  if (!paths) {
    report.fatal = error;
    return report;
  }
  platform::Registry registry;
  game::RegisterAllTypes(registry);
  platform::AssetStore assets(*paths, registry);

  // The scene first: it gives the layer names that templates are checked against.
  report.errors.Append(platform::CheckScene(assets));
  ++report.filesChecked;

  std::vector<std::string> names;
  if (options.files.empty()) {
    names = AllAssetNames(paths->Root());
  } else {
    for (const std::string& file : options.files) {
      std::optional<std::string> name = ArgumentAssetName(paths->Root(), file);
      if (!name) {
        report.errors.Add(
            {.file = file,
             .line = 0,
             .pointer = "",
             .message = "not inside the content folder " + paths->Display(paths->Root())});
        continue;
      }
      names.push_back(*name);
    }
  }
  for (const std::string& name : names) {
    if (name == "scene") continue;
    assets.Load(name, report.errors);
    ++report.filesChecked;
  }
  // Content that reads well is then started as the game starts it (nothing saved), so that
  // what the game needs from the scene is checked by the same code.
  if (report.errors.Empty() && options.files.empty()) {
    // An error the start-up only logs (the game would exit 1 for it) fails the check too.
    const platform::LogCapture log;
    const std::unique_ptr<game::GameSession> session = game::GameSession::Open(
        {.content = {.explicitDir = paths->Root().string()}, .keepPrefsInMemory = true},
        &report.errors);
    // The game plays on without a sound pack; shipped content should have every one.
    if (session) report.errors.Append(game::CheckSoundPacks(*paths));
    for (const platform::LogRecord& record : log.Records()) {
      if (record.level != platform::LogLevel::Error) continue;
      report.errors.Add({.file = paths->Display(paths->Root() / "scene.json"),
                         .line = 1,
                         .pointer = "",
                         .message = "while starting the scene: " + record.text});
    }
  }
  report.errors.SortByPlace();
  return report;
}

}  // namespace tools
