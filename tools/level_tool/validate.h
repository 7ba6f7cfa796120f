#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"

namespace tools {

struct ValidateOptions {
  // --content, else the build tree's content/, else the installed one.
  platform::ContentSearch content;
  // Files to check (paths, or asset names such as "levels/level1"); empty: the scene and every
  // JSON file of the content folder.
  std::vector<std::string> files;
};

struct ValidateReport {
  int filesChecked = 0;
  platform::ErrorList errors;
  // Set when the content folder itself cannot be used: nothing was checked.
  std::string fatal;
};

// Loads what the options name through the game's own loader, with every type the game knows, and
// collects every error of every file (not only the first).
ValidateReport Validate(const ValidateOptions& options);

}  // namespace tools
