#include <CLI/CLI.hpp>
#include <filesystem>

#include "app/slimeline/game_session.h"
#include "platform/app/headless_loop.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  double seconds = 5.0;
  GameSession::Options session;
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  cli.add_option("--seconds", seconds, "Game seconds to run headless")->check(CLI::PositiveNumber);
  cli.add_option("--content", session.contentDir,
                 "Content folder (default: the build tree's content/, else the installed one)");
  cli.add_option("--data-dir", session.dataDir,
                 "Folder for saved progress (default: $XDG_DATA_HOME/slimeline)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  std::unique_ptr<GameSession> game = GameSession::Open(session);
  if (!game) return 1;
  const long frames = platform::RunHeadless(game->GetScene(), {.seconds = seconds});
  platform::LogInfo("app.headless", "ran {} frames headless", frames);
  return 0;
}
