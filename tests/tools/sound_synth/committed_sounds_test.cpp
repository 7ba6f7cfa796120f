// The sounds the game ships, as committed under content/sounds: each one decodes and is what its
// players expect (channels, rate, length, level, clean edges, a seamless loop).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/named_cases.h"
#include "tools/music/score.h"
#include "tools/sound_synth/audio_file.h"
#include "tools/sound_synth/loudness.h"
#include "tools/sound_synth/preset.h"

namespace tools::sound {
namespace {

namespace fs = std::filesystem;
using named_cases::PrintTo;

const fs::path SOUNDS = fs::path(SLIMELINE_SOURCE_DIR) / "content" / "sounds";

struct FileCase {
  const char* name;
  int count;  // name_1 … name_count
  const char* folder;
  int channels;
  double minSeconds;
  double maxSeconds;
  // The peak's range: the target, a decibel either way as Vorbis moves peaks a little (the music
  // also allows a track set lower to sound as loud as the others).
  double minPeakDb;
  double maxPeakDb;
};

class CommittedSound : public testing::TestWithParam<FileCase> {};

TEST_P(CommittedSound, DecodesAsItsPlayerExpects) {
  const FileCase& c = GetParam();
  for (int i = 1; i <= c.count; ++i) {
    const fs::path file =
        SOUNDS / c.folder / (std::string(c.name) + "_" + std::to_string(i) + ".ogg");
    SCOPED_TRACE(file.string());
    std::string error;
    const std::optional<AudioData> audio = ReadAudio(file, error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, c.channels);
    EXPECT_GE(audio->Seconds(), c.minSeconds);
    EXPECT_LE(audio->Seconds(), c.maxSeconds);
    EXPECT_GE(PeakDb(audio->samples), c.minPeakDb);
    EXPECT_LE(PeakDb(audio->samples), c.maxPeakDb);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommittedSound,
    testing::Values(FileCase{"auch", 4, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"health", 4, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"jump", 3, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"collision", 4, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"barrier_slice", 4, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"barrier_bonk", 3, "effects", 1, 0.1, 0.6, -7, -5},
                    FileCase{"win", 1, "effects", 1, 1.0, 2.0, -7, -5},
                    FileCase{"track", 3, "music", 2, 30, 60, -14, -11}),
    named_cases::CaseName{});

std::vector<fs::path> Files(const char* folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SOUNDS / folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Root mean square of the steps between neighbouring frames of channel `channel`, over
// `frames` frames on each side of the loop point (the end leading round into the start).
double StepRmsAroundLoopPoint(const AudioData& audio, int channel, std::size_t frames) {
  const std::size_t count = audio.Frames();
  auto at = [&](std::size_t frame) {
    return audio.samples[(frame % count) * audio.channels + channel];
  };
  double sum = 0;
  for (std::size_t f = count - frames; f < count + frames; ++f) {
    if (f == count - 1) continue;  // the step across the loop point itself
    const double step = at(f + 1) - at(f);
    sum += step * step;
  }
  return std::sqrt(sum / static_cast<double>(2 * frames - 1));
}

TEST(CommittedEffects, StartAndEndSilentWithoutOffset) {
  for (const fs::path& file : Files("effects")) {
    SCOPED_TRACE(file.string());
    std::string error;
    const std::optional<AudioData> audio = ReadAudio(file, error);
    ASSERT_TRUE(audio) << error;
    // The encoder leaves a whisper of noise where the sound was exactly zero.
    EXPECT_LT(std::abs(audio->samples.front()), 0.01);
    EXPECT_LT(std::abs(audio->samples.back()), 0.01);
    double sum = 0;
    for (float s : audio->samples) sum += s;
    EXPECT_LT(std::abs(sum / static_cast<double>(audio->samples.size())), 0.005);
    for (float s : audio->samples) ASSERT_LT(std::abs(s), 1.0f);
  }
}

// Played on repeat, the last frame leads into the first: the step there is no bigger than the
// steps the music takes around it. Without the tail folded onto the start, the notes still
// ringing at the end stop dead there, a step several times the usual.
TEST(CommittedMusic, LoopSeamIsContinuous) {
  for (const fs::path& file : Files("music")) {
    SCOPED_TRACE(file.string());
    std::string error;
    const std::optional<AudioData> audio = ReadAudio(file, error);
    ASSERT_TRUE(audio) << error;
    const std::size_t frames = audio->Frames();
    const auto window = static_cast<std::size_t>(0.02 * audio->sampleRate);
    for (int c = 0; c < audio->channels; ++c) {
      const double seam =
          std::abs(audio->samples[c] - audio->samples[(frames - 1) * audio->channels + c]);
      EXPECT_LE(seam, 2 * StepRmsAroundLoopPoint(*audio, c, window)) << "channel " << c;
    }
  }
}

// The committed effects are what the presets make today: a preset edited without `make sounds`
// fails here. Vorbis is lossy, and codes noise by its spectrum rather than its waveform, so
// the decoded file is compared within that: 10 dB under the sound (about 20 dB for tones, 15
// for the noisy swish; another seed or pitch comes out near 0).
TEST(CommittedEffects, MatchTheirPresets) {
  const fs::path presetFile =
      fs::path(SLIMELINE_SOURCE_DIR) / "tools/sound_synth/presets/effects.json";
  platform::ErrorList errors;
  const std::optional<PresetFile> presets = LoadPresets(presetFile, presetFile.string(), errors);
  ASSERT_TRUE(presets) << errors.ToString();
  for (const SoundPreset& preset : presets->sounds) {
    for (int variant = 0; variant < preset.variants; ++variant) {
      const fs::path file =
          SOUNDS / "effects" / (preset.name + "_" + std::to_string(variant + 1) + ".ogg");
      SCOPED_TRACE(file.string());
      std::vector<float> made = RenderSound(DrawVariant(preset, variant), presets->sampleRate);
      RemoveDcAndFadeEdges(made, presets->sampleRate);
      NormaliseToPeak(made, presets->peakDb);
      std::string error;
      const std::optional<AudioData> committed = ReadAudio(file, error);
      if (!committed) {
        ADD_FAILURE() << error;
        continue;
      }
      if (committed->samples.size() != made.size()) {
        ADD_FAILURE() << committed->samples.size() << " samples committed, " << made.size()
                      << " made";
        continue;
      }
      std::vector<float> difference(made.size());
      for (std::size_t i = 0; i < made.size(); ++i) difference[i] = committed->samples[i] - made[i];
      EXPECT_LT(RmsDb(difference), RmsDb(made) - 10);
    }
  }
}

// Each track is as long as its note data's loop: a tempo or bar count edited without
// `make sounds` fails here.
TEST(CommittedMusic, LastAsLongAsTheirLoops) {
  for (const auto& entry :
       fs::directory_iterator(fs::path(SLIMELINE_SOURCE_DIR) / "tools/music/tracks")) {
    SCOPED_TRACE(entry.path().string());
    platform::ErrorList errors;
    const std::optional<Score> score = LoadScore(entry.path(), entry.path().string(), errors);
    ASSERT_TRUE(score) << errors.ToString();
    std::string error;
    const std::optional<AudioData> audio =
        ReadAudio(SOUNDS / "music" / (score->name + ".ogg"), error);
    ASSERT_TRUE(audio) << error;
    EXPECT_EQ(audio->Frames(),
              static_cast<std::size_t>(std::llround(score->LoopSeconds() * 44100)));
  }
}

TEST(CommittedSounds, FitTheSizeBudget) {
  std::uintmax_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(SOUNDS)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  EXPECT_LT(total, 3u * 1024 * 1024);
}

}  // namespace
}  // namespace tools::sound
