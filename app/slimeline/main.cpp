#include <CLI/CLI.hpp>
#include <filesystem>

#include "platform/app/headless_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_store.h"

int main(int argc, char** argv) {
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  double seconds = 5.0;
  std::filesystem::path dataDir;
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  cli.add_option("--seconds", seconds, "Game seconds to run headless")->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", dataDir,
                 "Folder for saved progress (default: $XDG_DATA_HOME/slimeline)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  platform::PrefsStore prefs =
      platform::PrefsStore::Open(dataDir.empty() ? platform::DefaultDataFolder() : dataDir);
  {
    platform::Scene scene;
    scene.System<platform::Prefs>().Attach(prefs);
    const long frames = platform::RunHeadless(scene, {.seconds = seconds});
    platform::LogInfo("app.headless", "ran {} frames headless", frames);
  }
  // What the quit callbacks and the last frame changed.
  prefs.Save();
  return 0;
}
