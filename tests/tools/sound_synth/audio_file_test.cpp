/*
 * Checks the writing and reading of Ogg files on a real disk: a tone is made in memory, written
 * with WriteOggIfChanged, and judged by decoding it with ReadAudio or by comparing the file's raw
 * bytes. Each test gets a folder of its own, made before it and removed after it, so a file left
 * by one test cannot decide the result of another. Most assertions print the error string that the
 * two calls fill in.
 */
#include "tools/sound_synth/audio_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

namespace tools::sound {
namespace {

namespace fs = std::filesystem;

class OggFile : public testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() /
           ("slimeline-ogg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed before TearDown can leave files under the same name, and an old
    // tone.ogg would turn an expected Written into Unchanged.
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // A tenth of a second of interleaved sines, channel c at c + 1 times `hz`: Tone(440, 2) has 440
  // Hz on the left and 880 Hz on the right, so swapped or mixed channels show up as a large
  // difference.
  static AudioData Tone(double hz, int channels) {
    AudioData audio{.sampleRate = 44100, .channels = channels, .samples = {}};
    for (int i = 0; i < 4410; ++i) {
      for (int c = 0; c < channels; ++c) {
        audio.samples.push_back(
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * (c + 1) * i / 44100.0)));
      }
    }
    return audio;
  }

  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path _dir;
};

TEST_F(OggFile, DecodesToWhatWasWritten) {
  const fs::path file = _dir / "tone.ogg";
  std::string error;
  ASSERT_EQ(WriteOggIfChanged(file, Tone(440, 2), 0.5, error), WriteResult::Written) << error;
  const std::optional<AudioData> read = ReadAudio(file, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->sampleRate, 44100);
  EXPECT_EQ(read->channels, 2);
  EXPECT_EQ(read->Frames(), 4410u);
  double worst = 0;
  const AudioData tone = Tone(440, 2);
  for (std::size_t i = 0; i < tone.samples.size(); ++i) {
    worst = std::max(worst, static_cast<double>(std::abs(read->samples[i] - tone.samples[i])));
  }
  EXPECT_LT(worst, 0.05);  // lossy, but the same sound
  EXPECT_FALSE(fs::exists(_dir / "tone.ogg.new"));
}

// The same samples again leave the file's bytes alone (its Ogg serial number would change).
TEST_F(OggFile, SameSamplesLeaveTheFileAlone) {
  const fs::path file = _dir / "tone.ogg";
  std::string error;
  ASSERT_EQ(WriteOggIfChanged(file, Tone(440, 1), 0.5, error), WriteResult::Written);
  const std::string before = Bytes(file);
  EXPECT_EQ(WriteOggIfChanged(file, Tone(440, 1), 0.5, error), WriteResult::Unchanged);
  EXPECT_EQ(Bytes(file), before);
  EXPECT_FALSE(fs::exists(_dir / "tone.ogg.new"));
  // A changed pitch must still get through; without this, a writer that never replaced a file
  // would pass.
  EXPECT_EQ(WriteOggIfChanged(file, Tone(450, 1), 0.5, error), WriteResult::Written);
  EXPECT_NE(Bytes(file), before);
}

TEST_F(OggFile, UnreadableFileIsNamed) {
  std::ofstream(_dir / "broken.ogg") << "not a sound";
  std::string error;
  EXPECT_FALSE(ReadAudio(_dir / "broken.ogg", error));
  EXPECT_NE(error.find("broken.ogg: cannot be read as sound"), std::string::npos) << error;
}

TEST_F(OggFile, BrokenFileInTheWayIsReplaced) {
  std::ofstream(_dir / "tone.ogg") << "not a sound";
  std::string error;
  EXPECT_EQ(WriteOggIfChanged(_dir / "tone.ogg", Tone(440, 1), 0.5, error), WriteResult::Written);
  EXPECT_TRUE(ReadAudio(_dir / "tone.ogg", error)) << error;
}

}  // namespace
}  // namespace tools::sound
