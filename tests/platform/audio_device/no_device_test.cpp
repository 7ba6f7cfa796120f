#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/platform/audio/audio_test_support.h"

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
  for (int i = 0; i < 20; ++i) scene.Frame(test::FRAME);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(log.Records().size(), 1u);
  EXPECT_EQ(log.Count("audio.no_device"), 1u);
  EXPECT_EQ(ErrorCount(), 0u);
  // Memory still mixes: a test or --audio-out needs no sound card.
  EXPECT_EQ(scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback), AudioDeviceKind::Loopback);
}

}  // namespace
}  // namespace platform
