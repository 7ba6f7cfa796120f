#pragma once

// What the fuzzing programs of content files share: the game's types, a content folder written
// from the input, and the promises every load keeps about its errors.

#include <map>
#include <string>
#include <vector>

#include "game/game_types.h"
#include "platform/data/asset_store.h"
#include "platform/data/data_error.h"
#include "platform/data/registry.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// Every type the game's content can name, registered once.
inline const platform::Registry& GameRegistry() {
  static platform::Registry registry;
  static const bool registered = (game::RegisterAllTypes(registry), true);
  (void)registered;
  return registry;
}

// The lines of each file written, by the name errors show it under.
using LineCounts = std::map<std::string, int>;

// The input's files, written into an emptied content folder. Each input's bookkeeping lives in
// its own run: libFuzzer takes memory kept from one input to the next for a leak.
class FuzzContent {
 public:
  LineCounts Write(const std::vector<BundleFile>& files) const {
    _scratch.Clear();
    LineCounts lines;
    for (const BundleFile& file : files) _scratch.Write(file.name, file.text);
    const platform::ContentPaths paths(_scratch.Root());
    for (const BundleFile& file : files) {
      lines[paths.Display(_scratch.Root() / file.name)] = LineCount(file.text);
    }
    return lines;
  }
  const std::filesystem::path& Root() const { return _scratch.Root(); }

 private:
  ScratchFolder _scratch;
};

// Each error names a file, a line in it when the file was one of the input's, a well-formed
// pointer and a message; no file shows more than the list's limit.
inline void CheckErrors(const platform::ErrorList& errors, const LineCounts& lines) {
  std::map<std::string, std::size_t> perFile;
  for (const platform::DataError& error : errors.Errors()) {
    const std::string shown = platform::FormatError(error);
    FUZZ_CHECK(!error.file.empty(), shown);
    FUZZ_CHECK(!error.message.empty(), shown);
    FUZZ_CHECK(error.pointer.empty() || error.pointer[0] == '/', shown);
    FUZZ_CHECK(error.line >= 0, shown);
    if (const auto it = lines.find(error.file); it != lines.end()) {
      FUZZ_CHECK(error.line <= it->second, shown);
    }
    FUZZ_CHECK(++perFile[error.file] <= platform::ErrorList::MAX_SHOWN_PER_FILE, shown);
  }
}

}  // namespace fuzz
