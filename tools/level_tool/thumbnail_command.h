#pragma once

#include <CLI/CLI.hpp>

#include "tools/level_tool/thumbnail.h"

namespace tools {

// `thumbnail LEVEL -o out.png [--size WxH]` and `thumbnail --all -o DIR`, filling `options`.
CLI::App* AddThumbnailCommand(CLI::App& cli, ThumbnailOptions& options);

// Writes the pictures and prints what was written; a broken level's lines go to stdout, any
// other failure to stderr. 0 when every picture was written, else 1.
int RunThumbnail(const ThumbnailOptions& options);

}  // namespace tools
