/*
 * Plays sine clips through the audio system and measures what comes out. Most tests open the
 * Loopback device, whose output FrameAndRender returns after stepping the scene one frame, and
 * Measure turns those samples into loudness per side and a peak. After a change the first frame is
 * usually thrown away, since volumes glide and sounds fade within it, and the second is measured.
 * The last tests cover capturing to a file and running with no device, where sources still keep
 * time.
 */
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>

#include "platform/app/focus_pause.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
using test::FRAME;
using test::FrameAndRender;
using test::Measure;

class AudioSystemTest : public testing::Test {
 protected:
  AudioSystemTest() {
    // Open returns the kind of device it ended up with, so this catches a fall back to another
    // one.
    EXPECT_EQ(_scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback),
              AudioDeviceKind::Loopback);
  }

  // A source is given a bare pointer to its clip, so _clips owns it. Holding clips by unique_ptr
  // keeps their addresses fixed when the vector grows.
  AudioSource& Source(float seconds = 1.0f, Vec3 position = Vec3(0.0f)) {
    Object& object = _scene.CreateObject("Speaker");
    object.GetTransform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    _clips.push_back(test::SineClip(seconds));
    source.SetClip(_clips.back().get());
    return source;
  }

  Scene _scene;
  std::vector<std::unique_ptr<AudioClip>> _clips;
};

TEST_F(AudioSystemTest, APlayingSourceIsHeardAtItsVolume) {
  AudioSource& source = Source();
  source.Play();
  FrameAndRender(_scene);
  const test::Loudness full = Measure(FrameAndRender(_scene));
  // A flat source is heard the same on both sides.
  EXPECT_GT(full.Both(), 0.1);
  EXPECT_NEAR(full.left, full.right, 1e-4);
  source.SetVolume(0.25f);
  FrameAndRender(_scene);  // the mixer glides to a new volume within a frame
  const test::Loudness quiet = Measure(FrameAndRender(_scene));
  // A ratio to the full volume, so the test does not depend on how loud the sine clip is.
  EXPECT_NEAR(quiet.Both() / full.Both(), 0.25, 0.01);
}

// The source has a clip and is enabled; Play is the one thing it lacks.
TEST_F(AudioSystemTest, NothingPlaysUntilAsked) {
  Source();
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
}

TEST_F(AudioSystemTest, ASourceEndsWithItsClipAndIsSilentAfter) {
  AudioSource& source = Source(0.25f);
  source.Play();
  // The frame in which a source starts does not move its time on, so after 14 frames it stands at
  // 13 * FRAME, still short of the clip's 15. Two more frames bring it to the end.
  for (int i = 0; i < 14; ++i) FrameAndRender(_scene);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 13 * FRAME, 1e-4);
  // 0.25 s is 15 frames.
  for (int i = 0; i < 2; ++i) FrameAndRender(_scene);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
}

TEST_F(AudioSystemTest, ALoopingSourceWrapsAndKeepsPlaying) {
  // 0.1 s is 6 frames, so the 30 frames below go round the clip several times; a time still under
  // 0.1 shows that it wraps.
  AudioSource& source = Source(0.1f);
  source.SetLoop(true);
  source.Play();
  for (int i = 0; i < 30; ++i) FrameAndRender(_scene);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_LT(source.Time(), 0.1f);
  EXPECT_GT(Measure(FrameAndRender(_scene)).Both(), 0.1);
  source.Stop();
  // Leaves the mixer a frame to fade out after Stop before silence is expected.
  FrameAndRender(_scene);
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
}

TEST_F(AudioSystemTest, APausedClockRendersSilenceAndResumesWhereItWas) {
  AudioSource& source = Source(2.0f);
  source.Play();
  for (int i = 0; i < 10; ++i) FrameAndRender(_scene);
  const float before = source.Time();
  _scene.GetClock().SetPaused(true);
  // The mixer fades out within the first frame of the pause rather than click; then nothing.
  EXPECT_LT(Measure(FrameAndRender(_scene)).Both(), 0.1);
  for (int i = 0; i < 20; ++i) {
    const std::vector<float> heard = FrameAndRender(_scene);
    // Exactly zero and not merely quiet: once the fade is over, nothing may be mixed in a paused
    // frame.
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float s) { return s == 0.0f; }))
        << "frame " << i << " of the pause";
  }
  // The pause took 21 frames and the position has not moved. The source still counts as playing,
  // which is what lets it go on by itself.
  EXPECT_FLOAT_EQ(source.Time(), before);
  EXPECT_TRUE(source.IsPlaying());
  _scene.GetClock().SetPaused(false);
  FrameAndRender(_scene);
  EXPECT_GT(Measure(FrameAndRender(_scene)).Both(), 0.1);
  EXPECT_GT(source.Time(), before);
}

TEST_F(AudioSystemTest, LosingTheWindowHoldsTheSoundAndComingBackGoesOn) {
  AudioSource& source = Source(2.0f);
  source.Play();
  for (int i = 0; i < 10; ++i) FrameAndRender(_scene);
  FocusPause focus(_scene);
  focus.Away();
  FrameAndRender(_scene);
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
  const float held = source.Time();
  focus.Back();
  FrameAndRender(_scene);
  EXPECT_GT(Measure(FrameAndRender(_scene)).Both(), 0.1);
  // Both frames after Back count, unlike after Play, where the first does not: coming back resumes
  // the sound and does not start it anew.
  EXPECT_NEAR(source.Time(), held + 2 * FRAME, 1e-4);
}

TEST_F(AudioSystemTest, ASourceStartedDuringAPauseWaitsForTheGame) {
  _scene.GetClock().SetPaused(true);
  AudioSource& source = Source();
  source.Play();
  // Measured on the very first frame: nothing was sounding before, so there is no fade to wait
  // for.
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
  _scene.GetClock().SetPaused(false);
  FrameAndRender(_scene);
  EXPECT_GT(Measure(FrameAndRender(_scene)).Both(), 0.1);
}

TEST_F(AudioSystemTest, ASwitchedOffOutputSilencesOnlyItsSources) {
  AudioSource& music = Source();
  music.SetOutput(AudioOutput::Music);
  music.Play();
  AudioSystem& audio = _scene.System<AudioSystem>();
  // Set after Play but before the first frame, so the music starts out silent.
  audio.SetOutputVolume(AudioOutput::Music, 0.0f);
  FrameAndRender(_scene);
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
  // Keeps its default output, which the music volume must not touch.
  AudioSource& effect = Source();
  effect.Play();
  FrameAndRender(_scene);
  EXPECT_GT(Measure(FrameAndRender(_scene)).Both(), 0.1);
  EXPECT_TRUE(music.IsPlaying());  // muted, not stopped: it comes back where it is
}

TEST_F(AudioSystemTest, ADestroyedOrDisabledSourceFallsSilent) {
  AudioSource& gone = Source();
  gone.Play();
  AudioSource& off = Source();
  off.Play();
  FrameAndRender(_scene);
  // Two ways to fall silent in one go: a peak of zero below needs both sources to be quiet.
  _scene.Destroy(gone.Owner());
  off.SetEnabled(false);
  FrameAndRender(_scene);
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
}

TEST_F(AudioSystemTest, MoreSoundsThanVoicesOverALongRunAreAllHeard) {
  // Each one-shot hands its voice back when it ends; none may leak.
  for (int i = 0; i < AudioSystem::MAX_VOICES * 3; ++i) {
    // 0.02 s is 1.2 frames, so the sound is heard in the first frame and over by the second. With
    // three times MAX_VOICES sounds in a row, a voice that was not handed back would soon be
    // missed.
    AudioSource& source = Source(0.02f);
    source.Play();
    const test::Loudness heard = Measure(FrameAndRender(_scene));
    ASSERT_GT(heard.peak, 0.05) << "sound " << i;
    FrameAndRender(_scene);
    _scene.Destroy(source.Owner());
  }
}

TEST_F(AudioSystemTest, TheSameRunRendersTheSameSamples) {
  // Builds its own scene, device and clips, so the two runs share no state.
  const auto run = [] {
    Scene scene;
    scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback);
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<float> all;
    for (int frame = 0; frame < 40; ++frame) {
      // Six sources start, at frames 0, 7, 14, 21, 28 and 35. A 0.3 s clip is 18 frames at normal
      // pitch, so they overlap and the mix of several voices is compared too. Place, tone and
      // pitch depend on the frame number alone.
      if (frame % 7 == 0) {
        Object& object = scene.CreateObject("Speaker");
        object.GetTransform().SetPosition({static_cast<float>(frame % 5) - 2.0f, 0.0f, 3.0f});
        auto& source = object.AddComponent<AudioSource>();
        clips.push_back(test::SineClip(0.3f, 300.0f + 20.0f * static_cast<float>(frame)));
        source.SetClip(clips.back().get());
        source.SetSpatial(true);
        source.SetPitch(0.9f + 0.01f * static_cast<float>(frame));
        source.Play();
      }
      const std::vector<float> heard = FrameAndRender(scene);
      all.insert(all.end(), heard.begin(), heard.end());
    }
    return all;
  };
  const std::vector<float> first = run();
  // Two silent runs would also be equal, so the sound is checked first.
  EXPECT_GT(Measure(first).Both(), 0.01);
  // Compared sample by sample with no tolerance.
  EXPECT_EQ(first, run());
}

// Where a spatial source stands, seen from a listener at the origin facing +Z (+X is right).
struct PlaceCase {
  const char* name;
  Vec3 position;
  int louder;  // -1 left, +1 right, 0 the same on both
};

class AudioSpatial : public testing::TestWithParam<PlaceCase> {};

TEST_P(AudioSpatial, ASoundIsLouderOnTheSideItIsOn) {
  Scene scene;
  scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback);
  scene.CreateObject("Ears").AddComponent<AudioListener>();
  Object& speaker = scene.CreateObject("Speaker");
  speaker.GetTransform().SetPosition(GetParam().position);
  auto& source = speaker.AddComponent<AudioSource>();
  const auto clip = test::SineClip(1.0f);
  source.SetClip(clip.get());
  source.SetSpatial(true);
  source.Play();
  FrameAndRender(scene);
  const test::Loudness heard = Measure(FrameAndRender(scene));
  // Must hold before the ratio below, which would be 0 / 0 if both sides were silent.
  ASSERT_GT(heard.Both(), 0.01);
  if (GetParam().louder == 0) {
    EXPECT_NEAR(heard.left, heard.right, 0.02 * heard.Both());
  } else {
    // The expected louder side is on top, so one bound serves both directions: a sound on the
    // wrong side gives less than 1.
    const double side = GetParam().louder < 0 ? heard.left / heard.right : heard.right / heard.left;
    EXPECT_GT(side, 1.5) << "left " << heard.left << ", right " << heard.right;
  }
}

INSTANTIATE_TEST_SUITE_P(Places, AudioSpatial,
                         testing::Values(PlaceCase{"Left", {-4.0f, 0.0f, 0.0f}, -1},
                                         PlaceCase{"Right", {4.0f, 0.0f, 0.0f}, 1},
                                         PlaceCase{"AheadLeft", {-3.0f, 0.0f, 3.0f}, -1},
                                         PlaceCase{"Ahead", {0.0f, 0.0f, 5.0f}, 0}),
                         named_cases::CaseName{});

TEST(AudioListenerTurn, AListenerTurnedAroundHearsLeftAsRight) {
  Scene scene;
  scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback);
  Object& ears = scene.CreateObject("Ears");
  ears.AddComponent<AudioListener>();
  // Half a turn about the up axis: the speaker at -X, on the left before, is now on the right.
  ears.GetTransform().SetRotation(glm::angleAxis(PI, VEC3_UP));
  Object& speaker = scene.CreateObject("Speaker");
  speaker.GetTransform().SetPosition({-4.0f, 0.0f, 0.0f});
  auto& source = speaker.AddComponent<AudioSource>();
  const auto clip = test::SineClip(1.0f);
  source.SetClip(clip.get());
  source.SetSpatial(true);
  source.Play();
  FrameAndRender(scene);
  const test::Loudness heard = Measure(FrameAndRender(scene));
  EXPECT_GT(heard.right, 1.5 * heard.left);
}

TEST(AudioCapture, EveryFrameOfTheRunIsWrittenToTheFile) {
  test::TempContent folder;
  const std::filesystem::path file = folder.Outside() / "run.wav";
  Scene scene;
  scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback);
  std::string error;
  // Starts before the first frame; otherwise the file would hold fewer than the 120 frames counted
  // below.
  ASSERT_TRUE(scene.System<AudioSystem>().CaptureTo(file, error)) << error;
  auto& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
  const auto clip = test::SineClip(0.5f);
  source.SetClip(clip.get());
  source.Play();
  for (int i = 0; i < 120; ++i) scene.Frame(FRAME);
  // The capture has to end before the file is read back.
  scene.System<AudioSystem>().Open(AudioDeviceKind::None);  // closes the file

  SF_INFO info{};
  SNDFILE* wav = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, test::RATE);
  EXPECT_EQ(info.frames, 120 * static_cast<sf_count_t>(test::FRAME_SAMPLES));
  // A frame in the file holds one sample for each of two channels, hence twice the frame count.
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
  sf_readf_float(wav, samples.data(), info.frames);
  sf_close(wav);
  // Half a second of sound, then silence.
  const std::size_t half = test::RATE / 2 * 2;
  // Leaves out 4000 values, 2000 frames, on either side of the end of the sound, so the exact
  // moment it stops does not matter.
  EXPECT_GT(Measure({samples.data(), half - 4000}).Both(), 0.1);
  EXPECT_EQ(Measure({samples.data() + half + 4000, samples.size() - half - 4000}).peak, 0.0);
}

TEST(AudioCapture, OnlyTheLoopbackDeviceCanBeHeardIntoAFile) {
  test::TempContent folder;
  Scene scene;
  std::string error;
  // Nothing has been opened yet, so the device is None and the error must name the kind that is
  // needed.
  EXPECT_FALSE(scene.System<AudioSystem>().CaptureTo(folder.Outside() / "run.wav", error));
  EXPECT_NE(error.find("loopback"), std::string::npos) << error;
  scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback);
  // Without this the message from the first refusal would satisfy the last check.
  error.clear();
  EXPECT_FALSE(
      scene.System<AudioSystem>().CaptureTo(folder.Outside() / "no/such/folder/run.wav", error));
  EXPECT_FALSE(error.empty());
}

TEST(AudioSilent, WithoutADeviceSourcesKeepTimeAndNothingIsMixed) {
  // Listens before the scene exists, so that a line logged while it is set up would count too.
  LogCapture log;
  Scene scene;
  EXPECT_EQ(scene.System<AudioSystem>().DeviceKind(), AudioDeviceKind::None);
  auto& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
  const auto clip = test::SineClip(0.5f);
  source.SetClip(clip.get());
  source.Play();
  std::vector<float> heard;
  // Time runs as it does with a device: 20 frames leave the source at 19 * FRAME. Just the last
  // frame's samples are kept for measuring.
  for (int i = 0; i < 20; ++i) heard = FrameAndRender(scene);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.Time(), 19 * FRAME, 1e-4);
  EXPECT_EQ(Measure(heard).peak, 0.0);
  // 40 frames in all outlast the 30 of a 0.5 s clip, so the source ends without any mixer to tell
  // it so.
  for (int i = 0; i < 20; ++i) scene.Frame(FRAME);
  EXPECT_FALSE(source.IsPlaying());
  // Having no device is a normal state here and is not worth a log line.
  EXPECT_TRUE(log.Records().empty());
}

}  // namespace
}  // namespace platform
