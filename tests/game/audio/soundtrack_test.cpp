#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/audio/sound_holder.h"
#include "game/audio/soundtrack_player.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "tests/game/support/game_content.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::AudioSource;
using platform::test::FRAME;

constexpr std::string_view TWO_SHORT_TRACKS = R"(
  {"key": "Soundtrack", "sounds": [{"clip": "sounds/short1.wav", "volume": 0.8},
                                   {"clip": "sounds/short2.wav", "volume": 0.5}]})";
constexpr std::string_view ONE_LONG_TRACK = R"(
  {"key": "Soundtrack", "sounds": [{"clip": "sounds/long.wav", "volume": 0.8}]})";

// The music object as the game's scene has it, over packs given by the test.
class Soundtrack {
 public:
  explicit Soundtrack(std::string_view packs) {
    const auto sound = [&](const char* name, float seconds, float hz) {
      platform::test::WriteSound(game.content.Dir() / "sounds" / name, 2,
                                 static_cast<int>(seconds * platform::test::RATE),
                                 SF_FORMAT_WAV | SF_FORMAT_PCM_16, hz);
    };
    sound("short1.wav", 0.5f, 300.0f);
    sound("short2.wav", 0.5f, 600.0f);
    // Seven periods in each 1/60 s frame: a frame's level is the same all through.
    sound("long.wav", 8.0f, 420.0f);
    game.Write("data/Sounds.json",
               std::string(R"({"format": "slimeline-data", "version": 1, "type": "SoundHolder",
                 "fields": {"audioPlayerPrefab": "templates/player", "soundPacks": [)") +
                   std::string(packs) + "]}}");
    game.Write("templates/player.json", R"({"format": "slimeline-template", "version": 1,
      "components": [{"type": "AudioSource"}]})");
    game.Write("scene.json", R"({"format": "slimeline-scene", "version": 1, "objects": [
      {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
        "_dataHolders": ["data/Sounds"]}]},
      {"name": "Soundtrack", "components": [{"type": "AudioSource", "output": "Music"},
                                           {"type": "SoundtrackPlayer"}]}]})");
    EXPECT_TRUE(game.Load()) << game.errors;
    game.scene->System<platform::AudioSystem>().Open(platform::AudioDeviceKind::Loopback);
  }

  AudioSource& Source() {
    return *Found(game.scene->Find("Soundtrack"), "the music").GetComponent<AudioSource>();
  }
  SoundtrackPlayer& Player() { return Found(SoundtrackPlayer::Default(), "the music player"); }
  std::vector<float> FrameAndRender() { return platform::test::FrameAndRender(*game.scene); }

  test::GameContent game;
};

TEST(SoundtrackTest, TheFirstTrackStartsAtOnce) {
  Soundtrack music(ONE_LONG_TRACK);
  music.game.Frames(2);
  EXPECT_TRUE(music.Source().IsPlaying());
  EXPECT_FLOAT_EQ(music.Source().Volume(), 0.8f);
  EXPECT_GT(platform::test::Measure(music.FrameAndRender()).Both(), 0.05);
}

TEST(SoundtrackTest, AnotherTrackStartsWhenOneEnds) {
  Soundtrack music(TWO_SHORT_TRACKS);
  std::set<std::string> played;
  int starts = 0;
  float lastTime = -1.0f;
  music.game.Frames(1);  // the first track starts on the frame after the first
  for (int frame = 0; frame < 6 * 60; ++frame) {
    music.game.Frames(1);
    AudioSource& source = music.Source();
    ASSERT_TRUE(source.IsPlaying()) << "frame " << frame;
    if (source.Time() < lastTime || lastTime < 0.0f) {
      ++starts;
      played.insert(source.Clip()->AssetName());
      // Each track brings its own volume.
      EXPECT_FLOAT_EQ(source.Volume(),
                      source.Clip()->AssetName() == "sounds/short1.wav" ? 0.8f : 0.5f);
    }
    lastTime = source.Time();
  }
  // Half-second tracks over six seconds, one after another without a gap.
  EXPECT_GE(starts, 11);
  EXPECT_LE(starts, 13);
  EXPECT_EQ(played.size(), 2u);
}

TEST(SoundtrackTest, WithoutASoundtrackPackTheMusicStaysSilentAndSaysNothing) {
  platform::LogCapture log;
  Soundtrack music(R"({"key": "Win", "sounds": []})");
  music.game.Frames(30);
  EXPECT_FALSE(music.Source().IsPlaying());
  EXPECT_TRUE(log.Records().empty());
}

// The music's volume at a time after DoMuffle: down to 0 over 0.2 s, back over 4 s, out-quad.
struct MuffleCase {
  const char* name;
  float seconds;
  float share;  // of the volume before the muffle
};

class SoundtrackMuffle : public testing::TestWithParam<MuffleCase> {};

TEST_P(SoundtrackMuffle, TheVolumeDipsAndComesBack) {
  Soundtrack music(ONE_LONG_TRACK);
  music.game.Frames(3);
  music.Player().DoMuffle();
  const int frames = static_cast<int>(std::lround(GetParam().seconds / FRAME));
  music.game.Frames(frames);
  EXPECT_NEAR(music.Source().Volume(), 0.8f * GetParam().share, 0.02f)
      << "after " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(
    Times, SoundtrackMuffle,
    testing::Values(MuffleCase{"AtTheStart", 0.0f, 1.0f}, MuffleCase{"HalfwayDown", 0.1f, 0.25f},
                    MuffleCase{"Silent", 0.2f, 0.0f}, MuffleCase{"HalfwayBack", 2.2f, 0.75f},
                    MuffleCase{"Back", 4.2f, 1.0f}, MuffleCase{"StaysBack", 6.0f, 1.0f}),
    named_cases::CaseName{});

TEST(SoundtrackTest, WhatIsHeardDipsToSilenceAndSwellsBack) {
  Soundtrack music(ONE_LONG_TRACK);
  for (int frame = 0; frame < 30; ++frame) music.FrameAndRender();  // past the mixer's fade-in
  const double before = platform::test::Measure(music.FrameAndRender()).Both();
  ASSERT_GT(before, 0.05);
  music.Player().DoMuffle();
  std::vector<double> level;
  for (int frame = 0; frame < 270; ++frame) {
    level.push_back(platform::test::Measure(music.FrameAndRender()).Both());
  }
  // Silent by 0.2 s (frame 12; the mixer glides one frame behind), then rising from 0 at once.
  const auto quietest = std::min_element(level.begin(), level.begin() + 20);
  EXPECT_LT(*quietest, 0.01 * before);  // below -40 dB
  EXPECT_LE(quietest - level.begin(), 13);
  EXPECT_TRUE(music.Source().IsPlaying());  // the track runs on while silent
  EXPECT_GT(level[132], 0.6 * before);
  EXPECT_LT(level[132], 0.9 * before);
  EXPECT_NEAR(level[265], before, 0.01 * before);
  // Never louder than before, and rising all the way back.
  for (std::size_t i = 14; i < level.size(); ++i) {
    EXPECT_LE(level[i], before * 1.01) << "frame " << i;
    EXPECT_GE(level[i], level[i - 1] - 0.001) << "frame " << i;
  }
}

TEST(SoundtrackTest, ATrackChangeDuringAMuffleEndsAtTheVolumeFromBeforeTheMuffle) {
  Soundtrack music(TWO_SHORT_TRACKS);
  music.game.Frames(3);
  const float restore = music.Source().Volume();
  music.Player().DoMuffle();
  // Several half-second tracks start during the muffle, each with its own volume.
  music.game.Frames(static_cast<int>(4.3 / FRAME));
  EXPECT_FLOAT_EQ(music.Source().Volume(), restore);
}

TEST(SoundtrackTest, ASecondMuffleComesBackToTheLoweredVolume) {
  Soundtrack music(ONE_LONG_TRACK);
  music.game.Frames(3);
  music.Player().DoMuffle();
  music.game.Frames(6);  // 0.1 s down: a quarter of the volume left
  const float lowered = music.Source().Volume();
  EXPECT_NEAR(lowered, 0.2f, 0.03f);
  music.Player().DoMuffle();
  music.game.Frames(static_cast<int>(4.5 / FRAME));
  EXPECT_FLOAT_EQ(music.Source().Volume(), lowered);
}

}  // namespace
}  // namespace game
