/*
 * Opens the audio system with drivers that find no sound card, or only a pretended one, and checks
 * that the game still runs and keeps time. Each test sets ALSOFT_DRIVERS before it opens the
 * device, since a later change would not reach a list already read. Sources then advance by the
 * game time given to the scene, not by the clock.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/platform/data/data_test_support.h"

// Its own program: OpenAL reads its list of drivers once per process, and these tests must make
// sure it finds none.
namespace platform {
namespace {

TEST(NoSoundDevice, TheGamePlaysSilentAndSaysSoInOneLine) {
  ASSERT_EQ(setenv("ALSOFT_DRIVERS", "no-such-driver", 1), 0);
  LogCapture log;
  Scene scene;
  EXPECT_EQ(scene.System<AudioSystem>().Open(AudioDeviceKind::System), AudioDeviceKind::None);
  auto& source = scene.CreateObject("Speaker").AddComponent<AudioSource>();
  const auto clip = test::SineClip(0.1f);
  source.SetClip(clip.get());
  source.Play();
  // Twenty frames are 0.33 s, past the end of the 0.1 s clip, so the source must have stopped with
  // no device to play it.
  for (int i = 0; i < 20; ++i) scene.Frame(test::FRAME);
  EXPECT_FALSE(source.IsPlaying());
  // The total is checked beside the count below: neither Play nor the twenty frames may add a line
  // of their own.
  EXPECT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Count("audio.no_device"), 1u);
  EXPECT_EQ(ErrorCount(), 0u);
  // Memory still mixes: a test or --audio-out needs no sound card.
  EXPECT_EQ(scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback), AudioDeviceKind::Loopback);
}

TEST(NoSoundCard, TheSoundLibrariesNoiseStaysOffTheConsole) {
  ASSERT_EQ(setenv("ALSOFT_DRIVERS", "alsa", 1), 0);
  test::TempContent folder;
  const std::filesystem::path captured = folder.Outside() / "stderr.txt";
  // Text still in the buffer belongs to the real stderr and must leave before the descriptor
  // changes. The flush after Open does the same for the capture file.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  // Redirecting the descriptor itself also catches a library that writes to stderr without using
  // our log.
  dup2(file, STDERR_FILENO);
  LogCapture log;
  Scene scene;
  const AudioDeviceKind kind = scene.System<AudioSystem>().Open(AudioDeviceKind::System);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(file);
  if (kind == AudioDeviceKind::System) GTEST_SKIP() << "this machine has a sound card";
  std::ifstream in(captured);
  // The extra brackets keep this from being read as the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only our own line, through the log.
  EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
  EXPECT_EQ(log.Count("audio.no_device"), 1u);
}

TEST(NullSoundDevice, ALongClipDecodesBesideTheGameAndIsHeardFromWhereItsTimeIs) {
  // The null driver takes sound and throws it away, so the device opens without a sound card.
  ASSERT_EQ(setenv("ALSOFT_DRIVERS", "null", 1), 0);
  test::TempContent content;
  const std::filesystem::path file = content.Dir() / "tune.ogg";
  test::WriteSound(file, 2, 20 * test::RATE, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  Scene scene;
  ASSERT_EQ(scene.System<AudioSystem>().Open(AudioDeviceKind::System), AudioDeviceKind::System);
  const AudioClip clip(file, 2, test::RATE, 20 * test::RATE);
  auto& source = scene.CreateObject("Music").AddComponent<AudioSource>();
  source.SetClip(const_cast<AudioClip*>(&clip));
  source.Play();
  // The game goes on meanwhile; the decode takes what it takes on this machine.
  int frames = 0;
  // Wall time bounds the wait, so a decode that never ends fails the test instead of hanging it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (; !clip.Decoded() && std::chrono::steady_clock::now() < giveUp; ++frames) {
    scene.Frame(test::FRAME);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(clip.Decoded());
  EXPECT_TRUE(source.IsPlaying());
  scene.Frame(test::FRAME);
  EXPECT_TRUE(source.IsPlaying());
  // One frame more has run than `frames` counts, and the expected position is that one frame
  // behind: 90 counted frames give 1.5 s. The tolerance of 1 ms is far below a frame's 16.7 ms, so
  // a sound that began only when the decode ended fails here.
  EXPECT_NEAR(source.Time(), frames * test::FRAME, 1e-3);
  EXPECT_EQ(clip.Samples().size(), 2u * 20u * static_cast<std::size_t>(test::RATE));
}

}  // namespace
}  // namespace platform
