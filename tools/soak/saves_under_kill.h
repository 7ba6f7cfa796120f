#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace soak {

struct KilledSavesDesc {
  // A folder of the soak's own: the saving process's data folder and a scratch folder go in it.
  std::filesystem::path folder;
  int saves = 1000;        // go on until this many saves have reached the disk
  std::uint64_t seed = 0;  // picks the moments of the kills
};

struct KilledSavesResult {
  int saves = 0;  // the number of the save on disk at the end
  int kills = 0;
  int cutMidSave = 0;  // kills that left a save's temporary file behind: they hit a write
  std::vector<std::string> problems;  // each with the kill it was found after
};

// A child process saves prefs (through PrefsStore::Save, a numbered generation of values each
// time) as fast as it can and is killed with SIGKILL at a random moment; then the stored prefs
// are opened again and must hold exactly the bytes of the last save the child finished or of the
// one it had started (never empty, never a mix), with no temporary file left in the folder. Over
// and over, a new child carrying on from the number on disk, until `saves` saves are done.
KilledSavesResult SaveUnderKills(const KilledSavesDesc& desc);

}  // namespace soak
