/*
 * Decodes the finished sound files and lists their length and levels as a plain text table.
 * MeasureSounds collects one line per file and FormatLoudnessReport turns those lines into text
 * without touching the disk. The order is fixed, so the report changes only when the sounds do.
 */
#include "tools/sound_synth/loudness_report.h"

#include <fmt/format.h>

#include <algorithm>

#include "tools/sound_synth/audio_file.h"
#include "tools/sound_synth/loudness.h"

namespace tools::sound {

std::optional<std::vector<LoudnessLine>> MeasureSounds(const std::filesystem::path& soundsDir,
                                                       std::string& error) {
  std::vector<LoudnessLine> lines;
  for (const char* folder : {"effects", "music"}) {
    const std::filesystem::path dir = soundsDir / folder;
    // A folder that does not exist is skipped without an error, so the result can be an empty
    // list.
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".ogg")
        files.push_back(entry.path());
    }
    // directory_iterator promises no order, so sorting is what keeps the report stable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      const std::optional<AudioData> audio = ReadAudio(file, error);
      // One unreadable file drops the lines gathered so far: a partial report would look like a
      // complete one.
      if (!audio) return std::nullopt;
      lines.push_back({.file = fmt::format("{}/{}", folder, file.filename().string()),
                       .channels = audio->channels,
                       .seconds = audio->Seconds(),
                       .peakDb = PeakDb(audio->samples),
                       .rmsDb = RmsDb(audio->samples)});
    }
  }
  return lines;
}

std::string FormatLoudnessReport(const std::vector<LoudnessLine>& lines) {
  std::string text =
      "# Made by `make sounds`: each file's length, peak and RMS level (dBFS) as decoded.\n";
  text += fmt::format("{:<32} {:>8} {:>8} {:>9} {:>8}\n", "# file", "channels", "seconds",
                      "peak dB", "rms dB");
  for (const LoudnessLine& line : lines) {
    // The widths must match the header's above. They pad but never cut, so a name longer than 32
    // characters pushes its own row to the right.
    text += fmt::format("{:<32} {:>8} {:>8.3f} {:>9.2f} {:>8.2f}\n", line.file, line.channels,
                        line.seconds, line.peakDb, line.rmsDb);
  }
  return text;
}

}  // namespace tools::sound
