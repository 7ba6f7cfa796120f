/*
 * Sets up the level designer's subcommands, parses the command line and runs the one command
 * chosen. Each command has its own options struct, filled with defaults, bound to its flags and
 * then written by the parser. The Run functions here turn a report into printed lines and an exit
 * status; thumbnail and icon commands return their own status, and validate is handled at the end
 * of main. A command line that does not parse gives 2, a failed report 1.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/data/content_paths.h"
#include "tools/level_tool/app_icon.h"
#include "tools/level_tool/check.h"
#include "tools/level_tool/content_flag.h"
#include "tools/level_tool/generate_finish.h"
#include "tools/level_tool/thumbnail_command.h"
#include "tools/level_tool/validate.h"

namespace {

// A report ends in one of three ways, tested in this order: a fatal message goes to stderr, errors
// in the data go to stdout with their count, and otherwise the notes and the stage count are
// printed. A file that was already up to date counts as success, so running the command twice
// gives 0 both times.
int RunGenerateFinish(const tools::GenerateFinishOptions& options) {
  const tools::GenerateFinishReport report = tools::GenerateFinish(options);
  if (!report.fatal.empty()) {
    std::fprintf(stderr, "slimeline-tool: %s\n", report.fatal.c_str());
    return 1;
  }
  for (const platform::DataError& error : report.errors.Errors()) {
    std::printf("%s\n", platform::FormatError(error).c_str());
  }
  if (!report.errors.Empty()) {
    std::printf("%s: nothing written, %zu errors\n", report.file.c_str(),
                report.errors.Errors().size());
    return 1;
  }
  for (const std::string& note : report.notes) std::printf("note: %s\n", note.c_str());
  std::printf("%s: %d stages %s\n", report.file.c_str(), report.stages,
              report.changed ? "written" : "already up to date");
  return 0;
}

// The whole report is printed before the verdict is looked at, so a failing check still shows its
// table or JSON. The verdict's sentence goes to stderr, which leaves stdout as nothing but JSON
// when --json is given.
int RunCheck(const tools::CheckOptions& options, bool json) {
  const tools::CheckReport report = tools::Check(options);
  if (!report.fatal.empty()) {
    std::fprintf(stderr, "slimeline-tool: check: %s\n", report.fatal.c_str());
    return 1;
  }
  const std::string out = json ? tools::CheckJson(report) : tools::CheckTable(report);
  std::fputs(out.c_str(), stdout);
  if (!report.Passed()) {
    std::fprintf(stderr,
                 "slimeline-tool: check: a level's top stage is out of a good player's reach, "
                 "or a run with no input wins there\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The Slimeline level designer's tool."};
  // Exactly one subcommand must be given; the dispatch after parsing relies on it.
  cli.require_subcommand(1);

  // Called once per command, so each options struct starts from the same folders but holds its own
  // copy: a --content given to one command leaves the others as they were.
  const auto content = [] {
    return platform::WithInstalledPlaces(
        {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR, .installDir = SLIMELINE_INSTALL_CONTENT_DIR},
        SLIMELINE_CONTENT_FROM_PROGRAM);
  };
  // CLI11 keeps references to the bound fields and writes them during parse, so each options
  // struct must be declared before its flags and live until parsing is done. A field whose flag is
  // not given keeps its default.
  tools::ValidateOptions validate{.content = content()};
  CLI::App* validateCommand =
      cli.add_subcommand("validate",
                         "Check the scene, data assets, levels and templates (or the files named) "
                         "with the game's own loader; every error as file:line: /pointer: message");
  tools::AddContentFlag(*validateCommand, validate.content);
  validateCommand->add_option("files", validate.files,
                              "Files or asset names to check (default: the whole content folder)");
  tools::GenerateFinishOptions generate{.content = content()};
  CLI::App* generateCommand = cli.add_subcommand(
      "generate-finish",
      "Lay out a level's finish ramp (stage blocks, their labels, the finish path) from its "
      "finish's settings and write it into the level file, leaving the rest of the file as it is");
  tools::AddContentFlag(*generateCommand, generate.content);
  generateCommand->add_option("file", generate.file, "The level file, or its asset name")
      ->required();
  tools::ThumbnailOptions thumbnail{.content = content()};
  CLI::App* thumbnailCommand = tools::AddThumbnailCommand(cli, thumbnail);
  tools::CheckOptions check{.content = content()};
  tools::AppIconOptions icon{.content = content()};
  CLI::App* iconCommand = tools::AddAppIconCommand(cli, icon);
  // Kept outside CheckOptions because it changes only how the report is printed, not what is
  // played.
  bool checkJson = false;
  CLI::App* checkCommand = cli.add_subcommand(
      "check",
      "Play each level (default: every level in the list) many times with the bot, at full, good "
      "and low skill and with no input, on all cores; print a table per level. Exit 1 when a "
      "level's top stage is out of a good player's reach or a run with no input wins there");
  tools::AddContentFlag(*checkCommand, check.content);
  checkCommand->add_option("levels", check.levels, "Level files or asset names to check");
  checkCommand->add_option("--seeds", check.seeds, "Runs per skill and level (1 to 64)")
      ->check(CLI::Range(1, 64));
  checkCommand->add_option("--jobs", check.jobs, "Worker processes (default: one per core)")
      ->check(CLI::Range(1, 256));
  checkCommand->add_flag("--json", checkJson, "Print the verdicts as JSON, for machines");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error. --help comes through here too, with code 0; any other code
    // becomes 2, so that a caller can tell a wrong command line from a failed check.
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  // Problems are the report itself: the engine's own log stays quiet.
  platform::SetConsoleLogging(false);
  // Every command but validate returns from one of these branches. A new subcommand needs its own
  // branch here, or it would fall through and run validate with default options.
  if (generateCommand->parsed()) return RunGenerateFinish(generate);
  if (thumbnailCommand->parsed()) return tools::RunThumbnail(thumbnail);
  if (checkCommand->parsed()) return RunCheck(check, checkJson);
  if (iconCommand->parsed()) return tools::RunAppIcon(icon);
  const tools::ValidateReport report = tools::Validate(validate);
  // A fatal message means there is no list of errors to show, so it is tested before the errors
  // and the file count are printed.
  if (!report.fatal.empty()) {
    std::fprintf(stderr, "slimeline-tool: %s\n", report.fatal.c_str());
    return 1;
  }
  std::fputs(report.errors.ToString().c_str(), stdout);
  if (report.errors.Empty()) {
    std::printf("%d files checked: all valid\n", report.filesChecked);
    return 0;
  }
  std::printf("%d files checked: %zu errors\n", report.filesChecked, report.errors.Count());
  return 1;
}
