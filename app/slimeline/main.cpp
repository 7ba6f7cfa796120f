#include <CLI/CLI.hpp>

#include "platform/app/headless_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

int main(int argc, char** argv) {
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  double seconds = 5.0;
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  cli.add_option("--seconds", seconds, "Game seconds to run headless")->check(CLI::PositiveNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  platform::Scene scene;
  const long frames = platform::RunHeadless(scene, {.seconds = seconds});
  platform::LogInfo("app.headless", "ran {} frames headless", frames);
  return 0;
}
