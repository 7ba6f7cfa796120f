// slimeline-sound-synth: makes the game's effects from their presets, and measures the made
// files. Run by `make sounds`; see content/README.md «Sounds».
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sound_synth/audio_file.h"
#include "tools/sound_synth/loudness.h"
#include "tools/sound_synth/loudness_report.h"
#include "tools/sound_synth/preset.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::sound;

// Turns the command line into one of two jobs. The effects job loads the presets, then takes one
// variant at a time through drawing, rendering, edge clean-up, peak scaling and encoding, and
// stops at the first file that fails. The report job measures a directory of sounds and prints the
// result, with an optional copy to a file. Failure messages go to stderr; the exit code is 0 on
// success, 1 when a job fails and 2 when the arguments fit neither form.
constexpr const char* USAGE =
    "usage: slimeline-sound-synth effects PRESETS.json OUT_DIR\n"
    "       slimeline-sound-synth report SOUNDS_DIR [REPORT_FILE]\n";

int MakeEffects(const fs::path& presetPath, const fs::path& outDir) {
  platform::ErrorList errors;
  const std::optional<PresetFile> presets = LoadPresets(presetPath, presetPath.string(), errors);
  if (!presets) {
    std::fputs(errors.ToString().c_str(), stderr);
    return 1;
  }
  fs::create_directories(outDir);
  int written = 0;
  int unchanged = 0;
  for (const SoundPreset& preset : presets->sounds) {
    for (int variant = 0; variant < preset.variants; ++variant) {
      AudioData audio{.sampleRate = presets->sampleRate, .channels = 1, .samples = {}};
      audio.samples = RenderSound(DrawVariant(preset, variant), presets->sampleRate);
      RemoveDcAndFadeEdges(audio.samples, presets->sampleRate);
      // Scaling comes last because the step before it alters the samples, and with them the peak
      // this gain depends on.
      NormaliseToPeak(audio.samples, presets->peakDb);
      // Variants count from 0 in code but from 1 in file names: a preset "hop" with three variants
      // gives hop_1.ogg to hop_3.ogg.
      const fs::path file = outDir / fmt::format("{}_{}.ogg", preset.name, variant + 1);
      std::string error;
      switch (WriteOggIfChanged(file, audio, presets->quality, error)) {
        case WriteResult::Written:
          ++written;
          fmt::print("wrote     {} ({:.3f} s)\n", file.string(), audio.Seconds());
          break;
        case WriteResult::Unchanged:
          ++unchanged;
          break;
        case WriteResult::Failed:
          fmt::print(stderr, "{}\n", error);
          // Files written earlier in the run stay on disk, and the summary line is not printed.
          return 1;
      }
    }
  }
  fmt::print("effects: {} written, {} unchanged\n", written, unchanged);
  return 0;
}

int Report(const fs::path& soundsDir, const std::optional<fs::path>& reportFile) {
  std::string error;
  const std::optional<std::vector<LoudnessLine>> lines = MeasureSounds(soundsDir, error);
  if (!lines) {
    fmt::print(stderr, "{}\n", error);
    return 1;
  }
  const std::string text = FormatLoudnessReport(*lines);
  std::fputs(text.c_str(), stdout);
  if (!reportFile) return 0;
  std::ofstream out(*reportFile, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Closing first flushes the buffer, so this one test covers a failed open, write or flush.
  if (!out) {
    fmt::print(stderr, "{}: cannot be written\n", reportFile->string());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "effects") return MakeEffects(args[1], args[2]);
  if ((args.size() == 2 || args.size() == 3) && args[0] == "report") {
    return Report(args[1], args.size() == 3 ? std::optional<fs::path>(args[2]) : std::nullopt);
  }
  std::fputs(USAGE, stderr);
  return 2;
}
