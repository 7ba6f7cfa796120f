#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tools/level_tool/generate_finish.h"
#include "tools/level_tool/thumbnail_command.h"
#include "tools/level_tool/validate.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"The Slimeline level designer's tool."};
  cli.require_subcommand(1);

  tools::ValidateOptions validate{.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR,
                                              .installDir = SLIMELINE_INSTALL_CONTENT_DIR}};
  CLI::App* validateCommand =
      cli.add_subcommand("validate",
                         "Check the scene, data assets, levels and templates (or the files named) "
                         "with the game's own loader; every error as file:line: /pointer: message");
  validateCommand->add_option("--content", validate.content.explicitDir,
                              "Content folder (default: the build tree's content/)");
  validateCommand->add_option("files", validate.files,
                              "Files or asset names to check (default: the whole content folder)");
  tools::GenerateFinishOptions generate{.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR,
                                                    .installDir = SLIMELINE_INSTALL_CONTENT_DIR}};
  CLI::App* generateCommand = cli.add_subcommand(
      "generate-finish",
      "Lay out a level's finish ramp (stage blocks, their labels, the finish path) from its "
      "finish's settings and write it into the level file, leaving the rest of the file as it is");
  generateCommand->add_option("--content", generate.content.explicitDir,
                              "Content folder (default: the build tree's content/)");
  generateCommand->add_option("file", generate.file, "The level file, or its asset name")
      ->required();
  tools::ThumbnailOptions thumbnail{.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR,
                                                .installDir = SLIMELINE_INSTALL_CONTENT_DIR}};
  CLI::App* thumbnailCommand = tools::AddThumbnailCommand(cli, thumbnail);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  // Problems are the report itself: the engine's own log stays quiet.
  platform::SetConsoleLogging(false);
  if (generateCommand->parsed()) return RunGenerateFinish(generate);
  if (thumbnailCommand->parsed()) return tools::RunThumbnail(thumbnail);
  const tools::ValidateReport report = tools::Validate(validate);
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
