// slimeline-music: renders the soundtrack's note data to seamless loops. Built only with
// -DSLIMELINE_MUSIC_TOOL=ON (it needs FluidSynth and a General MIDI soundfont); run by
// `make sounds`, see content/README.md «Sounds».
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/music/fluid_render.h"
#include "tools/music/loop_seam.h"
#include "tools/music/score.h"
#include "tools/sound_synth/audio_file.h"
#include "tools/sound_synth/loudness.h"

namespace {

namespace fs = std::filesystem;
using namespace tools::sound;

constexpr int SAMPLE_RATE = 44100;

// Takes one score from its file to an .ogg named after the score's own name, not its path. Returns
// 0 when the file is written or already up to date, and 1 after printing the reason to stderr.
int RenderTrack(const fs::path& scorePath, const fs::path& soundFont, const fs::path& outDir) {
  platform::ErrorList errors;
  const std::optional<Score> score = LoadScore(scorePath, scorePath.string(), errors);
  if (!score) {
    std::fputs(errors.ToString().c_str(), stderr);
    return 1;
  }
  std::string error;
  const std::optional<std::vector<float>> rendered =
      RenderScore(*score, soundFont, SAMPLE_RATE, error);
  if (!rendered) {
    fmt::print(stderr, "{}\n", error);
    return 1;
  }
  // Rounded just as RenderScore rounds it, so the fold starts exactly where the tail does. A 10 s
  // loop with a 2 s tail gives 529200 frames, of which the last 88200 are added onto the start of
  // the first 441000.
  const auto loopFrames =
      static_cast<std::size_t>(std::llround(score->LoopSeconds() * SAMPLE_RATE));
  AudioData audio{
      .sampleRate = SAMPLE_RATE, .channels = 2, .samples = FoldLoopTail(*rendered, loopFrames, 2)};
  // After the fold, because adding the tail changes the peak that is being set.
  NormaliseToPeak(audio.samples, score->peakDb);
  const fs::path file = outDir / fmt::format("{}.ogg", score->name);
  switch (WriteOggIfChanged(file, audio, score->quality, error)) {
    case WriteResult::Written:
      fmt::print("wrote     {} ({:.3f} s)\n", file.string(), audio.Seconds());
      return 0;
    case WriteResult::Unchanged:
      fmt::print("unchanged {}\n", file.string());
      return 0;
    case WriteResult::Failed:
      fmt::print(stderr, "{}\n", error);
      return 1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() < 3) {
    std::fputs("usage: slimeline-music SOUNDFONT.sf2 OUT_DIR SCORE.json...\n", stderr);
    return 2;
  }
  fs::create_directories(args[1]);
  for (std::size_t i = 2; i < args.size(); ++i) {
    // The first score that fails ends the run with its code; files from earlier scores stay, and
    // later scores are not tried.
    if (const int failed = RenderTrack(args[i], args[0], args[1])) return failed;
  }
  return 0;
}
