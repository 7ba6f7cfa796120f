// What a player hears over a whole level: the game's own sound packs and music through the mixer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/audio/soundtrack_player.h"
#include "game/autoplay/autoplay.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/support/found.h"

namespace game {
namespace {

// A sound as it started: its clip's file name without folder and variant ("health"), and when.
struct Heard {
  std::string sound;
  long frame;
};

std::string SoundName(const platform::AudioClip& clip) {
  std::string name = clip.AssetName();
  name = name.substr(name.rfind('/') + 1);
  return name.substr(0, name.rfind('_'));
}

TEST(SoundsOfARun, EachEventOfALevelIsHeardAndTheMusicDipsForTheWin) {
  platform::Random::Default().Reset(1);
  const std::string source = SLIMELINE_SOURCE_DIR;
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = source + "/content"},
                         .keepPrefsInMemory = true,
                         .audio = platform::AudioDeviceKind::Loopback});
  ASSERT_TRUE(session) << "the game's content does not load";
  Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  platform::Scene& scene = session->GetScene();
  platform::AudioSystem& audio = scene.System<platform::AudioSystem>();

  std::vector<Heard> heard;
  std::set<const platform::Object*> known;
  std::vector<float> musicVolume;
  double peak = 0.0, energy = 0.0;
  std::vector<float> block(platform::test::FRAME_SAMPLES * 2);
  const auto listen = [&] {
    if (platform::Camera* camera = platform::Camera::Main(scene)) {
      for (platform::Transform* child : camera->GetTransform().Children()) {
        const auto* player = child->Owner().GetComponent<platform::AudioSource>();
        if (!player || !player->Clip() || !known.insert(&child->Owner()).second) continue;
        heard.push_back({SoundName(*player->Clip()), scene.GetClock().FrameCount()});
      }
    }
    const SoundtrackPlayer& music = Found(SoundtrackPlayer::Default(), "the music");
    musicVolume.push_back(music.GetComponent<platform::AudioSource>()->Volume());
    audio.Render(block);
    const platform::test::Loudness level = platform::test::Measure(block);
    peak = std::max(peak, level.peak);
    energy += level.Both();
  };
  // Hands off: the body runs straight into the barriers, so their sounds are heard.
  const AutoplayReport report = RunAutoplay(scene, {.handsOff = true, .betweenFrames = listen});
  ASSERT_EQ(report.result, "win");

  std::map<std::string, int> counts;
  for (const Heard& sound : heard) ++counts[sound.sound];
  EXPECT_GE(counts["health"], report.coins) << "one pop per pickup";
  EXPECT_GT(counts["auch"], 0);
  EXPECT_GT(counts["barrier_slice"] + counts["barrier_bonk"], 0);
  EXPECT_GT(counts["collision"] + counts["jump"], 0) << "the finish steps";
  EXPECT_EQ(counts["win"], 1);
  // A barrier's own sound and the body's "Auch" start together.
  bool together = false;
  for (std::size_t i = 0; i + 1 < heard.size(); ++i) {
    together = together || (heard[i].sound.starts_with("barrier") && heard[i + 1].sound == "auch" &&
                            heard[i].frame == heard[i + 1].frame);
  }
  EXPECT_TRUE(together);

  // The music plays throughout, and is silent 0.2 s after the win sound starts.
  const auto win = std::find_if(heard.begin(), heard.end(),
                                [](const Heard& sound) { return sound.sound == "win"; });
  ASSERT_NE(win, heard.end());
  const auto winIndex = static_cast<std::size_t>(win->frame);
  ASSERT_LT(winIndex + 13, musicVolume.size());
  EXPECT_GT(musicVolume[winIndex - 1], 0.1f);
  EXPECT_LT(musicVolume[winIndex + 12], 0.01f);
  EXPECT_GT(energy, 0.0);
  EXPECT_LT(peak, 1.0) << "the mix clips";
}

}  // namespace
}  // namespace game
