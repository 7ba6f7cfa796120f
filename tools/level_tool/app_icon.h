#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "platform/data/content_paths.h"

namespace tools {

struct AppIconOptions {
  // --content, else the installed content, else the build tree's content/.
  platform::ContentSearch content;
  std::string output;  // the folder that takes hicolor/NxN/apps/NAME.png
  std::string name = "org.slimeline.Slimeline";
};

// The sizes a desktop's hicolor icon theme looks for.
inline constexpr int APP_ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256, 512};

// `icon -o DIR`: the game's own slime, drawn off-screen by the game's renderer as it stands at
// the start of the first level, close up, once per icon size. The files written, or an error.
struct AppIconReport {
  std::vector<std::string> written;
  std::string fatal;
};
AppIconReport WriteAppIcons(const AppIconOptions& options);

CLI::App* AddAppIconCommand(CLI::App& cli, AppIconOptions& options);
int RunAppIcon(const AppIconOptions& options);

}  // namespace tools
