#pragma once

#include <string>

#include "platform/data/content_paths.h"
#include "platform/data/data_error.h"

namespace tools {

struct GenerateFinishOptions {
  // --content, else the build tree's content/, else the installed one.
  platform::ContentSearch content;
  // The level file (a path inside the content folder, or its asset name "levels/level1").
  std::string file;
};

struct GenerateFinishReport {
  platform::ErrorList errors;
  // Set when the content folder or the file itself cannot be used: nothing was written.
  std::string fatal;
  // What a designer should know that does not stop the run (a closing block missing...).
  std::vector<std::string> notes;
  std::string file;  // as shown in messages
  int stages = 0;
  bool changed = false;
};

// The finish's design-time Generate on one level file: builds the level with the game's own
// loader, lets its finish lay out the stage blocks, their labels and the finish path, and writes
// those into the file in place of the stage holder's generated children and the path's points.
// Every other byte of the file stays as it was; the holder's hand-made children (the closing
// block) are kept after the stages. Running it again on its own output changes nothing.
GenerateFinishReport GenerateFinish(const GenerateFinishOptions& options);

}  // namespace tools
