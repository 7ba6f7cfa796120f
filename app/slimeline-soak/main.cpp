/*
 * Runs one of three jobs named on the command line: soak runs of one level, one per seed, a count
 * of the levels, or saves made while their process is killed. Run declares the options, lets CLI11
 * fill the locals bound to them, then hands the values to the chosen job. Results go to stdout.
 * The exit status is 0 for success, 1 for a failed job and 2 for a command line that does not
 * parse.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tools/soak/saves_under_kill.h"
#include "tools/soak/soak_run.h"

namespace {

int Play(const platform::ContentSearch& content, int level, const std::vector<std::uint64_t>& seeds,
         double seconds) {
  // Counts failed seeds, not problems: a failing seed does not stop the seeds after it.
  int failed = 0;
  for (const std::uint64_t seed : seeds) {
    const soak::SoakRunDesc desc{
        .content = content, .level = level, .seed = seed, .seconds = seconds};
    // Said before the run, so that a run that stops the program is known by its level and seed.
    std::printf("playing level=%d seed=%llu\n", level, static_cast<unsigned long long>(seed));
    // Stdout to a pipe or file is held in a buffer, which a crash in the run would lose along with
    // this line.
    std::fflush(stdout);
    const soak::SoakRunResult result = soak::PlaySoakRun(desc);
    std::printf("%s\n", result.Line(desc).c_str());
    std::fflush(stdout);
    if (!result.problems.empty()) ++failed;
  }
  // Not the count itself: an exit status keeps only its low 8 bits on Linux, so 256 failed seeds
  // would read as success.
  return failed > 0 ? 1 : 0;
}

int Run(int argc, char** argv) {
  CLI::App cli{"Slimeline's soak: random play under the sanitizers, saves under kill."};
  cli.require_subcommand(1);
  platform::ContentSearch content{.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR};
  cli.add_option("--content", content.explicitDir, "Content folder (default: the source tree's)");

  CLI::App* play = cli.add_subcommand("play", "Play a level with random hands, checking frames");
  int level = 0;
  std::vector<std::uint64_t> seeds;
  double seconds = 120.0;
  play->add_option("--level", level, "Index in the level list")
      ->required()
      ->check(CLI::NonNegativeNumber);
  // A vector option takes several values, so "--seed 1 2 3" plays three runs, each with the full
  // --seconds.
  play->add_option("--seed", seeds, "Seeds, one run each")->required();
  play->add_option("--seconds", seconds, "Game seconds before a run times out")
      ->check(CLI::Range(0.1, 86400.0));

  CLI::App* levels = cli.add_subcommand("levels", "Print the number of levels in the list");

  CLI::App* saves = cli.add_subcommand("saves", "Kill a process that saves prefs, over and over");
  soak::KilledSavesDesc killed;
  saves->add_option("--folder", killed.folder, "A folder of the soak's own to work in")->required();
  saves->add_option("--saves", killed.saves, "Saves to reach")->check(CLI::Range(1, 1000000));
  saves->add_option("--seed", killed.seed, "Seed of the kill moments");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error. --help also arrives as a ParseError, with code 0; CLI11's
    // other codes all become 2, which keeps them apart from a failed job's 1.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }
  // Start-up lines and cleaned-up temporaries would drown the soak's own lines.
  platform::SetLogLevel(platform::LogLevel::Warning);

  if (*play) return Play(content, level, seeds, seconds);
  if (*levels) {
    // A negative count means the list could not be counted: nothing is printed to stdout here,
    // only the status tells.
    const int count = soak::LevelCount(content);
    if (count < 0) return 1;
    std::printf("%d\n", count);
    return 0;
  }
  // Reached only for "saves", since exactly one subcommand is required and the other two have
  // returned.
  const soak::KilledSavesResult result = soak::SaveUnderKills(killed);
  std::printf("saves=%d kills=%d cut-mid-save=%d %s\n", result.saves, result.kills,
              result.cutMidSave, result.problems.empty() ? "ok" : "FAILED");
  for (const std::string& problem : result.problems) std::printf("  %s\n", problem.c_str());
  return result.problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
