/*
 * Follows a sound file from loading to decoded samples. The tests write small sounds into a
 * temporary content folder and load them through an AssetStore that knows the audio types, or
 * build an AudioClip straight from a path and its format. Length and channels are there at once,
 * while the samples are decoded on first use or in the background. A bad file is an error at load;
 * one that vanishes later is a log line and silence.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_types.h"
#include "platform/core/log.h"
#include "platform/data/asset_store.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
using test::WriteSound;

class AudioClipTest : public testing::Test {
 protected:
  // Runs after _store has been built on _registry, so the store has to see types that are
  // registered later.
  AudioClipTest() { RegisterAudioTypes(_registry); }

  AudioClip* Load(std::string_view name, ErrorList& errors) {
    return _store.Load<AudioClip>(name, errors);
  }

  // The folder and the registry are declared before the store because its constructor is given
  // both.
  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
};

TEST_F(AudioClipTest, AClipKnowsItsLengthBeforeItIsDecoded) {
  WriteSound(_content.Dir() / "sounds/pop.wav", 1, 22050);
  WriteSound(_content.Dir() / "sounds/tune.ogg", 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  ErrorList errors;
  const AudioClip* pop = Load("sounds/pop.wav", errors);
  const AudioClip* tune = Load("sounds/tune.ogg", errors);
  ASSERT_TRUE(pop && tune) << errors.ToString();
  EXPECT_EQ(pop->AssetName(), "sounds/pop.wav");
  EXPECT_EQ(pop->Channels(), 1);
  // 22050 frames at 44100 a second make 0.5 s.
  EXPECT_FLOAT_EQ(pop->Length(), 0.5f);
  EXPECT_EQ(tune->Channels(), 2);
  EXPECT_FLOAT_EQ(tune->Length(), 1.0f);
  // Decoded on first use, at the level it was written (a quarter of full scale).
  const std::vector<std::int16_t>& samples = tune->Samples();
  // Stereo samples are interleaved, two for each frame: 88200 in all.
  ASSERT_EQ(samples.size(), 2u * 44100u);
  const auto peak = *std::max_element(samples.begin(), samples.end());
  // Vorbis is lossy, so the peak may miss a quarter of full scale by 2 % of full scale.
  EXPECT_NEAR(peak, 0.25 * 32767, 0.02 * 32767);
}

// A negative channel count writes no file at all, which is how the missing asset is made.
struct BrokenSoundCase {
  const char* name;
  std::string_view asset;  // written by the case, unless it is meant to be missing
  int channels;            // 0: a text file instead of a sound
  int frames;
  const char* message;
};

class AudioClipBroken : public testing::TestWithParam<BrokenSoundCase> {};

TEST_P(AudioClipBroken, ABrokenSoundNamesItsFileAndWhatWasExpected) {
  const BrokenSoundCase& c = GetParam();
  test::TempContent content;
  Registry registry;
  RegisterAudioTypes(registry);
  AssetStore store{ContentPaths(content.Dir()), registry};
  const std::filesystem::path file = content.Dir() / c.asset;
  if (c.channels == 0) {
    content.Write(c.asset, "this is not a sound");
  } else if (c.channels > 0) {
    WriteSound(file, c.channels, c.frames);
  }
  ErrorList errors;
  EXPECT_EQ(store.Load<AudioClip>(c.asset, errors), nullptr);
  // One broken file must give exactly one error, not a chain of them.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  const std::string text = errors.ToString();
  EXPECT_NE(text.find(std::string(c.asset)), std::string::npos) << text;
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AudioClipBroken,
    testing::Values(
        BrokenSoundCase{"NotASound", "sounds/text.ogg", 0, 0, "expected OGG Vorbis or WAV"},
        BrokenSoundCase{"ThreeChannels", "sounds/wide.wav", 3, 100, "expected 1 (effects) or 2"},
        BrokenSoundCase{"Empty", "sounds/empty.wav", 1, 0, "empty"},
        BrokenSoundCase{"Missing", "sounds/nothing.ogg", -1, 0, "no asset"}),
    named_cases::CaseName{});

TEST_F(AudioClipTest, ATemplateFieldNamesAClipByItsFile) {
  WriteSound(_content.Dir() / "sounds/pop.wav", 1, 4410);
  _content.Write("templates/speaker.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "AudioSource", "clip": "sounds/pop.wav", "volume": 0.5}]})");
  // Names an asset that exists but is a template, so the failure is about its type and not about a
  // missing file.
  _content.Write("templates/wrong.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "AudioSource", "clip": "templates/speaker"}]})");
  ErrorList errors;
  EXPECT_NE(_store.LoadTemplate("templates/speaker", errors), nullptr) << errors.ToString();
  // Checked before the wrong template is loaded, because both loads add to the same list.
  EXPECT_TRUE(errors.Empty()) << errors.ToString();
  EXPECT_EQ(_store.LoadTemplate("templates/wrong", errors), nullptr);
  EXPECT_NE(errors.ToString().find("expected a AudioClip"), std::string::npos) << errors.ToString();
}

TEST(AudioClipDecode, ABackgroundDecodeGivesWhatADecodeOnTheSpotGives) {
  test::TempContent content;
  const std::filesystem::path file = content.Dir() / "sounds/tune.ogg";
  WriteSound(file, 2, 3 * 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  // Built without the store, so the channels, rate and frame count given here must match what
  // WriteSound wrote.
  const AudioClip now(file, 2, 44100, 3 * 44100);
  const AudioClip later(file, 2, 44100, 3 * 44100);
  EXPECT_FALSE(later.Decoded());
  later.DecodeInBackground();
  later.DecodeInBackground();  // once is enough
  // Asked for right after the background decode was started: the samples must be complete whether
  // or not that work is done yet.
  EXPECT_EQ(later.Samples(), now.Samples());
  EXPECT_TRUE(later.Decoded());
  EXPECT_EQ(later.Samples().size(), 2u * 3u * 44100u);
}

TEST(AudioClipDecode, ASoundThatCannotBeDecodedIsSaidOnceAndPlaysAsNothing) {
  test::TempContent content;
  WriteSound(content.Dir() / "sounds/pop.wav", 1, 4410);
  AudioClip clip(content.Dir() / "sounds/pop.wav", 1, 44100, 4410);
  // The clip was made while the file was there, so the failure shows up at the first decode.
  std::filesystem::remove(content.Dir() / "sounds/pop.wav");
  LogCapture log;
  EXPECT_TRUE(clip.Samples().empty());
  // The failed decode is remembered: the second call returns the same nothing and adds no second
  // log line.
  EXPECT_TRUE(clip.Samples().empty());
  EXPECT_EQ(log.Count("audio.decode"), 1u);
}

}  // namespace
}  // namespace platform
