/*
 * Checks that the shipped sounds decode alike through libsndfile and stb_vorbis, and that a broken
 * or cut file is handled. Decoding takes two steps: ReadSoundHeader gives the channels, rate and
 * frame count, then DecodeSound takes that header with the file, fills a vector of 16-bit samples
 * and returns the frames it really read. The shipped cases are found on disk, so a new .ogg under
 * content/sounds is tested without a change here. The broken file goes through the AssetStore
 * instead, to check the message that loading gives.
 */
#include "platform/audio/sound_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_types.h"
#include "platform/data/asset_store.h"
#include "platform/data/registry.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

struct ShippedClipCase {
  std::string name;  // its folder and file, e.g. effects_jump_1
  fs::path file;
};

std::vector<ShippedClipCase> EveryShippedOgg() {
  std::vector<ShippedClipCase> cases;
  const fs::path sounds = fs::path(SLIMELINE_SOURCE_DIR) / "content/sounds";
  for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
    if (entry.path().extension() != ".ogg") continue;
    // Only the nearest folder goes into the name: content/sounds/effects/jump_1.ogg becomes
    // effects_jump_1.
    const std::string folder = entry.path().parent_path().filename().string();
    cases.push_back({folder + "_" + entry.path().stem().string(), entry.path()});
  }
  // Directory iteration has no set order, so sorting keeps the cases in the same order on every
  // machine.
  std::sort(cases.begin(), cases.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return cases;
}

// The browser decodes the shipped clips with stb_vorbis, the native game with libsndfile: both
// must hear the same sound.
class ShippedClip : public testing::TestWithParam<ShippedClipCase> {};

TEST_P(ShippedClip, DecodesTheSameWithBothDecoders) {
  const fs::path& file = GetParam().file;
  SoundHeader sndfile, vorbis;
  std::string error;
  ASSERT_TRUE(ReadSoundHeader(SoundDecoder::LIBSNDFILE, file, sndfile, error)) << error;
  ASSERT_TRUE(ReadSoundHeader(SoundDecoder::STB_VORBIS, file, vorbis, error)) << error;
  EXPECT_EQ(vorbis.channels, sndfile.channels);
  EXPECT_EQ(vorbis.sampleRate, sndfile.sampleRate);
  EXPECT_EQ(vorbis.frames, sndfile.frames);

  std::vector<std::int16_t> a, b;
  // Both decoders get the header that libsndfile read, so a difference between the headers cannot
  // spread to the samples.
  EXPECT_EQ(DecodeSound(SoundDecoder::LIBSNDFILE, file, sndfile, a, error), sndfile.frames)
      << error;
  EXPECT_EQ(DecodeSound(SoundDecoder::STB_VORBIS, file, sndfile, b, error), sndfile.frames)
      << error;
  // The loop indexes both vectors by the size of `a` and the mean divides by it, so unequal or
  // empty results must stop the test here.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  // The two decoders round the same float samples differently, by a step of 32768 at most; a
  // wrong channel order, scale or offset differs by much of the signal.
  int worst = 0;
  double squares = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int difference = std::abs(int{a[i]} - int{b[i]});
    worst = std::max(worst, difference);
    // A difference can reach 65535, whose square does not fit in an int, hence the double.
    squares += double(difference) * difference;
  }
  EXPECT_LE(worst, 2);
  // Single samples may be off by 2, but not the whole clip: half the samples off by one give 0.71
  // and pass, all of them off by one give 1.0 and fail.
  EXPECT_LT(std::sqrt(squares / static_cast<double>(a.size())), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedClip, testing::ValuesIn(EveryShippedOgg()),
                         named_cases::CaseName{});

struct BrokenOggCase {
  const char* name;
  SoundDecoder decoder;
  const char* expected;  // what the message says was expected
};

class BrokenOgg : public testing::TestWithParam<BrokenOggCase> {};

TEST_P(BrokenOgg, ANonSoundNamesItsFileAndWhatWasExpected) {
  test::TempContent content;
  content.Write("sounds/text.ogg", "this is not a sound");
  Registry registry;
  RegisterAudioTypes(registry);
  // The decoder under test, whichever this build's clips use.
  RegisterAudioClipFormats(registry, GetParam().decoder);
  AssetStore store{ContentPaths(content.Dir()), registry};
  ErrorList errors;
  EXPECT_EQ(store.Load<AudioClip>("sounds/text.ogg", errors), nullptr);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  const std::string text = errors.ToString();
  EXPECT_NE(text.find("sounds/text.ogg"), std::string::npos) << text;
  EXPECT_NE(text.find("cannot read the sound"), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().expected), std::string::npos) << text;
}

// The closing bracket in the second text matters: it cannot match a message that goes on with "or
// WAV", a format stb_vorbis does not read.
INSTANTIATE_TEST_SUITE_P(Decoders, BrokenOgg,
                         testing::Values(BrokenOggCase{"Libsndfile", SoundDecoder::LIBSNDFILE,
                                                       "expected OGG Vorbis or WAV"},
                                         BrokenOggCase{"StbVorbis", SoundDecoder::STB_VORBIS,
                                                       "expected OGG Vorbis)"}),
                         named_cases::CaseName{});

TEST(StbVorbisClip, ACutShortFileDecodesWhatItHasAndSilenceAfter) {
  test::TempContent content;
  const fs::path whole = fs::path(SLIMELINE_SOURCE_DIR) / "content/sounds/music/track_1.ogg";
  SoundHeader header;
  std::string error;
  ASSERT_TRUE(ReadSoundHeader(SoundDecoder::STB_VORBIS, whole, header, error)) << error;
  // The first third of the file: the header still claims the whole length.
  const fs::path cut = content.Dir() / "cut.ogg";
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 3);
  std::vector<std::int16_t> samples;
  // The header comes from the whole file, so the buffer gets its full length while the data runs
  // out early.
  const std::int64_t read = DecodeSound(SoundDecoder::STB_VORBIS, cut, header, samples, error);
  EXPECT_GT(read, 0) << error;
  EXPECT_LT(read, header.frames);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(header.frames * header.channels));
  // `read` counts frames and the vector holds samples: after 1000 stereo frames the silence must
  // start at sample 2000.
  EXPECT_TRUE(std::all_of(samples.begin() + read * header.channels, samples.end(),
                          [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace platform
