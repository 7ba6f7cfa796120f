/*
 * Finds out whether levels can be won by letting a bot play them, and reports one verdict per
 * level as a table or as JSON. Check opens the content once to list the levels, turns them into a
 * flat list of runs and hands that to PlayRuns, which forks a worker per run and reads each result
 * back through a pipe as one line of text. Judge then folds a level's runs into a verdict, and
 * PlaceOf finds the costliest barrier in the level file. The run list ties it together: a run's
 * position is its job number, and its level field holds the manager's index, not the position in
 * the report.
 */
#include "tools/level_tool/check.h"

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "game/autoplay/autoplay.h"
#include "game/control/user_controll.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/json_document.h"
#include "platform/data/template.h"
#include "tools/level_tool/content_file.h"

namespace tools {
namespace {

// A good player, whose reach says whether a level is winnable, and the weakest bot the table
// reports on.
constexpr float GOOD_SKILL = 0.75f;
constexpr float LOW_SKILL = 0.0f;
// A run that has not won by then never will.
constexpr double RUN_SECONDS = 300.0;

// The index is the position in the manager's list, the one SelectLevel takes, so it stays valid
// when the command line picks only some levels. The asset is empty for a list entry without a
// prefab.
struct LevelEntry {
  int index = 0;
  std::string asset;
};

// Plays one run on a session fresh from loading (the caller's copy of it, in a worker process).
CheckRun Play(game::GameSession& session, CheckRun run) {
  // Without a level manager the run goes back as it came, which counts as not won.
  game::LevelManager* levels = game::LevelManager::Default();
  if (!levels) return run;
  levels->SelectLevel(run.level, false);
  // The game's random numbers start from the seed and the bot's from its complement (seed 1 gives
  // the bot 0xFFFFFFFFFFFFFFFE), so the two are seeded differently and both follow from the run
  // alone.
  platform::Random::Default().Reset(run.seed);
  const game::AutoplayReport report =
      game::RunAutoplay(session.GetScene(), {.seconds = RUN_SECONDS,
                                             .botSkill = run.skill,
                                             .botSeed = ~run.seed,
                                             .handsOff = run.handsOff,
                                             .afterWinSeconds = 0.0});
  // The stage is copied for lost runs too; Judge is what turns it into 0 for them.
  run.won = report.result == "win";
  run.stage = report.stage;
  run.height = report.height;
  run.coins = report.coins;
  run.tightest = report.tightestObstacle;
  run.tightestHeightLost = report.tightestHeightLost;
  run.tightestHits = report.tightestHits;
  return run;
}

// One line per run: the job's index and what came of it; the barrier's name goes last, as it may
// hold spaces.
std::string RunLine(std::size_t job, const CheckRun& run) {
  // ReadRunLine takes the fields in this same order, so the two must change together. Level,
  // skill, seed and handsOff are not sent, as the parent finds them under the job index. Heights
  // arrive with four decimals: 12.34567 comes back as 12.3457.
  return fmt::format("{}\t{}\t{}\t{:.4f}\t{}\t{:.4f}\t{}\t{}\n", job, run.won ? 1 : 0, run.stage,
                     run.height, run.coins, run.tightestHeightLost, run.tightestHits, run.tightest);
}

// Parses into a local result first, so a broken line or a job number beyond the list returns false
// and leaves the runs untouched.
bool ReadRunLine(const std::string& line, std::vector<CheckRun>& runs) {
  std::istringstream in(line);
  std::size_t job = 0;
  int won = 0;
  CheckRun result;
  if (!(in >> job >> won >> result.stage >> result.height >> result.coins >>
        result.tightestHeightLost >> result.tightestHits) ||
      job >= runs.size()) {
    return false;
  }
  std::string name;
  // Eats the tab before the name, which would otherwise become its first character. When no
  // barrier was touched nothing follows the tab, and the name stays empty.
  in.get();
  std::getline(in, name);
  // Field by field rather than a whole assignment: the parsed result has default level, skill and
  // handsOff, and Judge still needs the real ones.
  CheckRun& run = runs[job];
  run.won = won != 0;
  run.stage = result.stage;
  run.height = result.height;
  run.coins = result.coins;
  run.tightestHeightLost = result.tightestHeightLost;
  run.tightestHits = result.tightestHits;
  run.tightest = name;
  return true;
}

}  // namespace

bool PlayRuns(const platform::ContentSearch& content, std::vector<CheckRun>& runs, int jobs,
              std::string& error) {
  // The content is loaded once, here; each run plays in a worker process forked from this
  // untouched session, so every run starts from the same state as a fresh start of the game and
  // none pays for the loading. (The scenes share the process's default instances, so a process
  // plays one run at a time.)
  platform::ErrorList errors;
  std::unique_ptr<game::GameSession> session =
      game::GameSession::Open({.content = content, .keepPrefsInMemory = true}, &errors);
  if (!session) {
    error = errors.Empty() ? "the content does not load" : errors.ToString();
    return false;
  }
  // Empties the stdio buffers before forking. A worker would inherit text still waiting in them
  // and could print it a second time.
  std::fflush(nullptr);
  // A running child and the parent's read end of its pipe, which collect closes.
  struct Worker {
    pid_t pid = -1;
    int output = -1;
  };
  std::vector<Worker> workers;
  std::size_t read = 0;
  // Drains the pipe of a worker that has already ended, then forgets the worker. A pid that is not
  // in the list is ignored. The descriptor is closed before the erase, because the erase
  // invalidates the iterator it is reached through.
  const auto collect = [&](pid_t pid) {
    const auto worker = std::find_if(workers.begin(), workers.end(),
                                     [pid](const Worker& w) { return w.pid == pid; });
    if (worker == workers.end()) return;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(worker->output, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    close(worker->output);
    workers.erase(worker);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // Only lines that parse are counted, and the final check compares that count with the number
      // of runs.
      if (ReadRunLine(line, runs)) ++read;
    }
  };
  // Blocks until some child ends. It returns false when waitpid fails, for example with no child
  // left, and that ends the loops that call it. The exit status is not looked at: a worker that
  // failed shows up as a run that did not report.
  const auto waitForOne = [&] {
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done > 0) collect(done);
    return done > 0;
  };
  for (std::size_t job = 0; job < runs.size() && error.empty(); ++job) {
    // Holds the number of workers below the limit: with jobs at 2 and two running, the third run
    // waits here until one of them has been collected.
    while (static_cast<int>(workers.size()) >= jobs && waitForOne()) {
    }
    int fds[2];
    // Failures in this loop break out instead of returning, so the workers already started are
    // still waited for and their pipes closed below.
    if (pipe(fds) != 0) {
      error = "cannot make a pipe for a worker";
      break;
    }
    const pid_t pid = fork();
    // The child plays on its own copy of the session, so nothing it changes reaches the parent or
    // later workers. It must not leave this block except through _exit, or it would carry on the
    // parent's loop.
    if (pid == 0) {
      close(fds[0]);
      // A run's line is far shorter than a pipe holds, so it is written whole before the parent
      // reads it.
      const std::string line = RunLine(job, Play(*session, runs[job]));
      const bool written =
          write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
      // Unlike exit, this runs no exit handlers and flushes no stdio buffers copied from the
      // parent.
      _exit(written ? 0 : 1);
    }
    // Has to happen before the next fork and before collect reads: read reports the end of the
    // pipe only when no process holds a write end any more.
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      error = "cannot start a worker process";
      break;
    }
    workers.push_back({pid, fds[0]});
  }
  // Runs after an error as well, so no child is left unreaped.
  while (!workers.empty() && waitForOne()) {
  }
  // With 13 runs and 12 lines read this says "1 of 13 runs did not report". An error set earlier
  // is kept, as it names the cause.
  if (error.empty() && read != runs.size()) {
    error = fmt::format("{} of {} runs did not report (a worker died)", runs.size() - read,
                        runs.size());
  }
  return error.empty();
}

namespace {

// The object named `name` in a level file's tree, as a JSON pointer.
bool FindObject(const platform::Json& node, const std::string& name, std::string& pointer) {
  // Searches depth first, the object itself before its children. On entry the pointer must be the
  // node's own; a hit extends it, so the first child of the root's second child gives
  // "/children/1/children/0", and a miss leaves it unchanged.
  if (!node.is_object()) return false;
  if (const auto found = node.find("name");
      found != node.end() && found->is_string() && found->get<std::string>() == name) {
    return true;
  }
  const auto children = node.find("children");
  if (children == node.end() || !children->is_array()) return false;
  for (std::size_t i = 0; i < children->size(); ++i) {
    // Each child gets a fresh copy, so a branch without the name leaves nothing behind in the
    // result.
    std::string inner = pointer;
    platform::AppendPointerKey(inner, "children");
    platform::AppendPointerIndex(inner, i);
    if (FindObject((*children)[i], name, inner)) {
      pointer = inner;
      return true;
    }
  }
  return false;
}

// `names` is the barrier's object and those above it ("Hammer/Swing 1/Barriers/..."): the first
// of them the level file names is where the designer placed it.
Place PlaceOf(const platform::ContentPaths& paths, const std::string& asset,
              const std::string& names) {
  // Filled as far as the search gets. If no name is found the file is set but the line stays 0 and
  // the pointer empty. The load errors are dropped, since the place is an extra to a verdict that
  // stands without it.
  Place place;
  std::string error;
  const auto file = paths.Resolve(asset, ".json", error);
  if (!file) return place;
  place.file = paths.Display(*file);
  platform::ErrorList errors;
  const auto document = platform::JsonDocument::Load(*file, place.file, errors);
  if (!document) return place;
  std::istringstream parts(names);
  for (std::string name; std::getline(parts, name, '/');) {
    std::string pointer;
    if (!FindObject(document->Root(), name, pointer)) continue;
    place.pointer = pointer;
    place.line = document->Line(pointer);
    break;
  }
  return place;
}

// Sorts the level's runs into hands-off, good, low and full skill and takes medians per group. If
// a good player's four runs end on stages 10, 10, 9 and lost, two are top runs, 2 * 2 >= 4 holds,
// and the median of 0, 9, 10, 10 is 9.
LevelVerdict Judge(const LevelEntry& level, int stageCount, const std::vector<CheckRun>& runs) {
  LevelVerdict verdict{.index = level.index, .asset = level.asset, .stageCount = stageCount};
  std::vector<float> stages, margins, coins, goodStages, lowStages;
  std::map<std::string, std::pair<float, int>> costs;
  int botRuns = 0;
  for (const CheckRun& run : runs) {
    if (run.level != level.index) continue;
    const int stage = run.won ? run.stage : 0;
    // Must come before the skill tests: a hands-off run keeps the default skill of 1 and would
    // otherwise count as a run at full skill.
    if (run.handsOff) {
      verdict.noInputStage = stage;
      verdict.trivial = run.won && stage >= stageCount;
      continue;
    }
    ++botRuns;
    if (!run.tightest.empty()) {
      auto& [lost, hits] = costs[run.tightest];
      lost += run.tightestHeightLost;
      hits += run.tightestHits;
    }
    // Exact comparison of floats works because Check fills the runs from this same constant and
    // the skill does not pass through the worker's text.
    if (run.skill == GOOD_SKILL) {
      goodStages.push_back(static_cast<float>(stage));
      ++verdict.goodSkillRuns;
      if (run.won && stage >= stageCount) ++verdict.goodSkillTopRuns;
      continue;
    }
    if (run.skill < 1.0f) {
      lowStages.push_back(static_cast<float>(stage));
      continue;
    }
    stages.push_back(static_cast<float>(stage));
    // A body that ends below the floor counts as no margin rather than a negative one.
    margins.push_back(std::max(0.0f, run.height - game::UserControll::FINISH_HEIGHT_FLOOR));
    coins.push_back(static_cast<float>(run.coins));
    verdict.bestStage = std::max(verdict.bestStage, stage);
    if (run.won && stage >= stageCount) verdict.topAtFullSkill = true;
  }
  // Doubling avoids a fraction: 3 of 5 passes (6 >= 5), 2 of 5 does not. The test for more than
  // zero runs is needed because 0 >= 0 would pass.
  verdict.winnable = verdict.topAtFullSkill && verdict.goodSkillRuns > 0 &&
                     2 * verdict.goodSkillTopRuns >= verdict.goodSkillRuns;
  verdict.goodSkillStage = static_cast<int>(Median(goodStages));
  verdict.medianStage = static_cast<int>(Median(stages));
  verdict.lowSkillStage = static_cast<int>(Median(lowStages));
  verdict.heightMargin = Median(margins);
  verdict.coins = static_cast<int>(Median(coins));
  // Per run, over the bot's runs at every skill.
  for (const auto& [name, cost] : costs) {
    // Shared out over runs that did not touch the barrier too: 3 m lost in one run of 12 is 0.25 m
    // a run, so a rare but heavy hit can rank below a steady one.
    const float lost = cost.first / static_cast<float>(std::max(botRuns, 1));
    // The first barrier is taken even if it cost nothing. On a tie the name that sorts first
    // stays, as the map is ordered.
    if (verdict.tightest.empty() || lost > verdict.tightestHeightLost) {
      verdict.tightest = name;
      verdict.tightestHeightLost = lost;
    }
  }
  return verdict;
}

}  // namespace

float Median(std::vector<float> values) {
  // Also keeps size() - 1 below from wrapping around. Four values give index 1, five give index 2.
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

bool CheckReport::Passed() const {
  // The test for no levels is needed because all_of is true for an empty list.
  if (!fatal.empty() || levels.empty()) return false;
  return std::all_of(levels.begin(), levels.end(),
                     [](const LevelVerdict& level) { return level.winnable && !level.trivial; });
}

CheckReport Check(const CheckOptions& options) {
  CheckReport report;
  std::string error;
  const auto paths = platform::ContentPaths::Find(options.content, error);
  if (!paths) {
    report.fatal = error;
    return report;
  }
  std::vector<LevelEntry> levels;
  std::vector<int> stageCounts;
  {
    platform::ErrorList errors;
    // This session ends with the block, before PlayRuns opens its own; only plain numbers and
    // strings are carried out of it.
    auto session =
        game::GameSession::Open({.content = options.content, .keepPrefsInMemory = true}, &errors);
    game::LevelManager* manager = session ? game::LevelManager::Default() : nullptr;
    if (!manager) {
      report.fatal = errors.Empty() ? "the content does not load" : errors.ToString();
      return report;
    }
    for (int i = 0; i < static_cast<int>(manager->Levels.size()); ++i) {
      const platform::Template* prefab =
          manager->Levels[static_cast<std::size_t>(i)].LevelPrefab.Get();
      levels.push_back({i, prefab ? prefab->AssetName() : std::string()});
    }
  }
  // The report follows the order of the arguments. One that matches no level stops the whole check
  // before a run is played.
  if (!options.levels.empty()) {
    std::vector<LevelEntry> chosen;
    for (const std::string& argument : options.levels) {
      const auto asset = ArgumentAssetName(paths->Root(), argument);
      const auto found = std::find_if(levels.begin(), levels.end(), [&](const LevelEntry& level) {
        return asset && level.asset == *asset;
      });
      if (found == levels.end()) {
        report.fatal = fmt::format("{}: not a level in the scene's level list", argument);
        return report;
      }
      chosen.push_back(*found);
    }
    levels = chosen;
  }
  std::vector<CheckRun> runs;
  for (const LevelEntry& level : levels) {
    // A count below 1 is taken as 1. The default of 4 seeds makes 3 * 4 bot runs and one hands-off
    // run, 13 for each level.
    for (int seed = 1; seed <= std::max(options.seeds, 1); ++seed) {
      runs.push_back(
          {.level = level.index, .skill = 1.0f, .seed = static_cast<std::uint64_t>(seed)});
      runs.push_back(
          {.level = level.index, .skill = GOOD_SKILL, .seed = static_cast<std::uint64_t>(seed)});
      runs.push_back(
          {.level = level.index, .skill = LOW_SKILL, .seed = static_cast<std::uint64_t>(seed)});
    }
    runs.push_back({.level = level.index, .handsOff = true, .seed = 1});
  }
  // hardware_concurrency may return 0 when the number is not known.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // There is no use for more workers than runs: 16 cores and 13 runs give 13. The upper bound is
  // kept at 1 or more because clamp needs it not to be below the lower one.
  const int jobs = std::clamp(options.jobs > 0 ? options.jobs : cores, 1,
                              static_cast<int>(std::max<std::size_t>(runs.size(), 1)));
  if (!PlayRuns(options.content, runs, jobs, error)) {
    report.fatal = error;
    return report;
  }
  for (const LevelEntry& level : levels) {
    // Every shipped finish has ten stages; the top one is the one with the chest.
    LevelVerdict verdict = Judge(level, 10, runs);
    if (!verdict.tightest.empty()) {
      verdict.tightestPlace = PlaceOf(*paths, level.asset, verdict.tightest);
    }
    report.levels.push_back(std::move(verdict));
  }
  return report;
}

// Lists the levels first and the reasons below them, so the columns stay together. The widths in
// the header and in the rows must match.
std::string CheckTable(const CheckReport& report) {
  std::string out = fmt::format("{:<16} {:>8} {:>5} {:>6} {:>4} {:>4} {:>8} {:>6} {:>5}  {}\n",
                                "level", "winnable", "best", "median", "good", "low", "no-input",
                                "margin", "coins", "tightest obstacle");
  for (const LevelVerdict& level : report.levels) {
    std::string tightest = "-";
    if (!level.tightest.empty()) {
      // Only the part of the name before the first slash is shown ("Hammer" of "Hammer/Swing 1");
      // a name without one is shown whole.
      tightest = fmt::format("{} (-{:.2f} m a run) {}:{}: {}",
                             level.tightest.substr(0, level.tightest.find('/')),
                             level.tightestHeightLost, level.tightestPlace.file,
                             level.tightestPlace.line, level.tightestPlace.pointer);
    }
    out +=
        fmt::format("{:<16} {:>8} {:>5} {:>6} {:>4} {:>4} {:>8} {:>6.2f} {:>5}  {}\n", level.asset,
                    level.winnable ? "yes" : "NO", fmt::format("x{}", level.bestStage),
                    fmt::format("x{}", level.medianStage), fmt::format("x{}", level.goodSkillStage),
                    fmt::format("x{}", level.lowSkillStage),
                    fmt::format("x{}{}", level.noInputStage, level.trivial ? "!" : ""),
                    level.heightMargin, level.coins, tightest);
  }
  for (const LevelVerdict& level : report.levels) {
    // One reason per level: missing the top stage at full skill already rules out winnable, so the
    // good player's count is given only when that is what failed.
    if (!level.topAtFullSkill) {
      out += fmt::format("{}: the bot at full skill does not reach the top stage\n", level.asset);
    } else if (!level.winnable) {
      out += fmt::format(
          "{}: only a flawless run reaches the top stage (a good player's, skill {:.2f}, in {} of "
          "{} runs)\n",
          level.asset, GOOD_SKILL, level.goodSkillTopRuns, level.goodSkillRuns);
    }
    if (level.trivial) {
      out += fmt::format("{}: a run with no input wins on the top stage\n", level.asset);
    }
  }
  return out;
}

std::string CheckJson(const CheckReport& report) {
  platform::Json levels = platform::Json::array();
  for (const LevelVerdict& level : report.levels) {
    // Stays null when no barrier was touched, so a reader can tell that from a barrier that cost
    // no height. The name is the full path here, not shortened as in the table.
    platform::Json tightest = nullptr;
    if (!level.tightest.empty()) {
      tightest = {{"name", level.tightest},
                  {"height_lost", level.tightestHeightLost},
                  {"file", level.tightestPlace.file},
                  {"line", level.tightestPlace.line},
                  {"pointer", level.tightestPlace.pointer}};
    }
    levels.push_back({{"level", level.asset},
                      {"index", level.index},
                      {"winnable", level.winnable},
                      {"top_at_full_skill", level.topAtFullSkill},
                      {"good_skill_top_runs", level.goodSkillTopRuns},
                      {"good_skill_runs", level.goodSkillRuns},
                      {"good_skill_stage", level.goodSkillStage},
                      {"trivial", level.trivial},
                      {"best_stage", level.bestStage},
                      {"median_stage", level.medianStage},
                      {"low_skill_stage", level.lowSkillStage},
                      {"no_input_stage", level.noInputStage},
                      {"height_margin", level.heightMargin},
                      {"coins", level.coins},
                      {"tightest", tightest}});
  }
  return platform::Json{{"passed", report.Passed()}, {"levels", levels}}.dump(2) + "\n";
}

}  // namespace tools
