/*
 * Connects the command line to the picture writer: one function binds the arguments to a
 * caller-owned ThumbnailOptions, the other runs WriteThumbnails on it and turns the report into
 * output and an exit code. The options are captured by reference, so they must outlive the parsing
 * of the command line. Parsing has to finish before RunThumbnail reads them.
 */
#include "tools/level_tool/thumbnail_command.h"

#include <cstdio>
#include <string>

#include "tools/level_tool/content_flag.h"

namespace tools {

CLI::App* AddThumbnailCommand(CLI::App& cli, ThumbnailOptions& options) {
  CLI::App* command = cli.add_subcommand(
      "thumbnail",
      "Draw a whole level from above (road, pickups, barriers and the paths of their moving "
      "parts, the finish ramp) into a PNG; --all draws every listed level and a contact sheet");
  AddContentFlag(*command, options.content);
  command->add_option("level", options.level, "The level file, or its asset name");
  command->add_flag(
      "--all", options.all,
      "Every level of the level list, one PNG each, and the contact sheet levels.png");
  command->add_option("-o,--output", options.output, "The PNG to write; with --all, the folder")
      ->required();
  command->add_option_function<std::string>(
      "--size",
      [&options](const std::string& text) {
        std::string error;
        const auto size = ParseImageSize(text, error);
        // Both numbers are known to be good before either is stored, so a bad size leaves width
        // and height as they were.
        if (!size) throw CLI::ValidationError(error);
        options.width = size->first;
        options.height = size->second;
      },
      "Picture size in pixels, WIDTHxHEIGHT (default 540x960)");
  command->callback([&options] {
    // True when both or neither are given: with --all and a level it compares true with true, with
    // neither false with false.
    if (options.all == !options.level.empty()) {
      throw CLI::ValidationError(options.all ? "--all draws every level: name no LEVEL"
                                             : "name a LEVEL, or --all");
    }
  });
  return command;
}

int RunThumbnail(const ThumbnailOptions& options) {
  const ThumbnailReport report = WriteThumbnails(options);
  std::fputs(report.errors.ToString().c_str(), stdout);
  if (!report.fatal.empty()) std::fprintf(stderr, "slimeline-tool: %s\n", report.fatal.c_str());
  for (const std::string& file : report.written) std::printf("wrote %s\n", file.c_str());
  return report.fatal.empty() && report.errors.Empty() ? 0 : 1;
}

}  // namespace tools
