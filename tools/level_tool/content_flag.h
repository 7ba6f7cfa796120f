#pragma once

#include <CLI/CLI.hpp>

#include "platform/data/content_paths.h"

namespace tools {

// A command's --content DIR option, worded as the game's own, filling `search.explicitDir`.
CLI::Option* AddContentFlag(CLI::App& command, platform::ContentSearch& search);

}  // namespace tools
