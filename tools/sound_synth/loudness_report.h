#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools::sound {

struct LoudnessLine {
  std::string file;  // relative to the sounds folder, e.g. "effects/auch_1.ogg"
  int channels = 0;
  double seconds = 0;
  double peakDb = 0;
  double rmsDb = 0;
};

// Every .ogg under `soundsDir`'s effects/ and music/, decoded and measured, by name. Nullopt and
// `error` when one cannot be decoded.
std::optional<std::vector<LoudnessLine>> MeasureSounds(const std::filesystem::path& soundsDir,
                                                       std::string& error);
// The committed report: one aligned line per file, the same text for the same sounds.
std::string FormatLoudnessReport(const std::vector<LoudnessLine>& lines);

}  // namespace tools::sound
