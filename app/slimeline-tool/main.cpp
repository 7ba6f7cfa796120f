#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "tools/level_tool/validate.h"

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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = cli.exit(e);
    return code == 0 ? 0 : 2;
  }

  // Problems are the report itself: the engine's own log stays quiet.
  platform::SetConsoleLogging(false);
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
