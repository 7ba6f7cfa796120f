#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/slimeline/game_session.h"
#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "platform/app/headless_loop.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

int main(int argc, char** argv) {
  CLI::App cli{"Slimeline: a soft, stretchy slime on a curving road."};
  bool headless = false;
  bool autoplay = false;
  double seconds = 5.0;
  std::optional<int> level;
  std::uint64_t seed = platform::Random::DEFAULT_SEED;
  GameSession::Options session;
  cli.add_flag("--headless", headless, "Run without a window at a fixed frame time");
  auto* secondsOption =
      cli.add_option("--seconds", seconds, "Game seconds to run headless (autoplay: the limit)")
          ->check(CLI::PositiveNumber);
  cli.add_flag("--autoplay", autoplay,
               "Press start and play the level, then print how it ended "
               "(level=N height=H coins=C stage=S result=...)");
  cli.add_option("--level", level, "Play the level at this index of the level list")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", seed, "Seed of the game's random numbers, for repeatable runs");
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

  platform::Random::Default().Reset(seed);
  std::unique_ptr<GameSession> game = GameSession::Open(session);
  if (!game) return 1;
  if (level) {
    game::LevelManager* levels = game::LevelManager::Default();
    if (!levels || *level >= static_cast<int>(levels->Levels.size())) {
      platform::LogError("app.level", "--level {}: the level list has {} levels", *level,
                         levels ? levels->Levels.size() : 0);
      return 2;
    }
    levels->SelectLevel(*level, false);
  }

  if (autoplay) {
    const game::AutoplayReport report = game::RunAutoplay(
        game->GetScene(), {.seconds = secondsOption->count() > 0 ? seconds : 300.0});
    std::printf("%s\n", report.SummaryLine().c_str());
    return 0;
  }
  const long frames = platform::RunHeadless(game->GetScene(), {.seconds = seconds});
  platform::LogInfo("app.headless", "ran {} frames headless", frames);
  return 0;
}
