#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/platform/audio/audio_test_support.h"

namespace platform {
namespace {

using test::FrameAndRender;
using test::Measure;

class AudioSystemTest : public testing::Test {
 protected:
  AudioSystemTest() {
    EXPECT_EQ(_scene.System<AudioSystem>().Open(AudioDeviceKind::Loopback),
              AudioDeviceKind::Loopback);
  }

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
  const test::Loudness full = Measure(FrameAndRender(_scene));
  // A sine at half scale has an RMS of 0.5 / sqrt(2); a flat source is split over both sides.
  EXPECT_GT(full.Both(), 0.1);
  EXPECT_NEAR(full.left, full.right, 1e-4);
  source.SetVolume(0.25f);
  FrameAndRender(_scene);  // the mixer glides to a new volume within a frame
  const test::Loudness quiet = Measure(FrameAndRender(_scene));
  EXPECT_NEAR(quiet.Both() / full.Both(), 0.25, 0.02);
}

TEST_F(AudioSystemTest, NothingPlaysUntilAsked) {
  Source();
  EXPECT_EQ(Measure(FrameAndRender(_scene)).peak, 0.0);
}

}  // namespace
}  // namespace platform
