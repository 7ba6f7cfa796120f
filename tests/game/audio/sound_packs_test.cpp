/*
 * Plays sounds by pack name through SoundHolder, in a small game whose content is written to disk
 * by the fixture. Data, player template and scene are loaded like game content, and the audio
 * system runs on a loopback device so that a test can measure what is heard. A sound that plays
 * shows up as a child object of the main camera with an AudioSource, which is where the tests look
 * for it. Choices are random, so tests either fix the seed or accept any option of the pack.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/audio/sound_holder.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "tests/game/support/game_content.h"
#include "tests/platform/audio/audio_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::AudioSource;

// Must equal the "pitch" written to templates/player.json below; the pitch limits are measured
// from it.
constexpr float TEMPLATE_PITCH = 1.2f;

// Three pops of different lengths and volumes, packs that cannot play, two packs of one name,
// and a main camera for the players to sit at.
class SoundPacksTest : public testing::Test {
 protected:
  // The order matters: the files must exist before Load reads them, and the audio system can be
  // opened only once Load has made the scene.
  SoundPacksTest() {
    const auto sound = [&](const char* name, float seconds) {
      platform::test::WriteSound(game.content.Dir() / "sounds" / name, 1,
                                 static_cast<int>(seconds * platform::test::RATE));
    };
    sound("a.wav", 0.2f);
    sound("b.wav", 0.3f);
    sound("c.wav", 0.4f);
    game.Write("data/Sounds.json", R"({"format": "slimeline-data", "version": 1,
      "type": "SoundHolder", "fields": {"audioPlayerPrefab": "templates/player",
      "soundPacks": [
        {"key": "Pop", "sounds": [{"clip": "sounds/a.wav", "volume": 0.3},
                                  {"clip": "sounds/b.wav", "volume": 0.6},
                                  {"clip": "sounds/c.wav", "volume": 0.9}]},
        {"key": "Pop", "sounds": [{"clip": "sounds/c.wav", "volume": 0.1}]},
        {"key": "Empty", "sounds": []},
        {"key": "Silent", "sounds": [{"clip": null, "volume": 1}]}]}})");
    game.Write("templates/player.json", R"({"format": "slimeline-template", "version": 1,
      "components": [{"type": "AudioSource", "pitch": 1.2}]})");
    game.Write("scene.json", R"({"format": "slimeline-scene", "version": 1, "objects": [
      {"name": "Start-up", "components": [{"type": "ScriptableInitializer",
        "_dataHolders": ["data/Sounds"]}]},
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [3, 2, 1]},
       "components": [{"type": "Camera"}, {"type": "AudioListener"}]}]})");
    // Seeded ahead of Load, so that start-up finds the same random state in each run.
    platform::Random::Default().Reset(7);
    EXPECT_TRUE(game.Load()) << game.errors;
    Scene().System<platform::AudioSystem>().Open(platform::AudioDeviceKind::Loopback);
    game.Frames(1);
  }

  platform::Scene& Scene() { return *game.scene; }
  SoundHolder& Sounds() { return Found(SoundHolder::Default(), "the sound holder"); }
  platform::Transform& Camera() {
    return Found(Scene().Find("Main Camera"), "the camera").GetTransform();
  }
  // Looks at the camera's direct children only, so a player attached anywhere else would not be
  // counted.
  std::vector<AudioSource*> Players() {
    std::vector<AudioSource*> players;
    for (platform::Transform* child : Camera().Children()) {
      if (auto* source = child->Owner().GetComponent<AudioSource>()) players.push_back(source);
    }
    return players;
  }

  test::GameContent game;
};

TEST_F(SoundPacksTest, APackPlaysOneOptionAtItsVolumeNearTheTemplatesPitchUntilItsClipEnds) {
  platform::LogCapture log;
  Sounds().PlayFromSoundPack(Scene(), "Pop");
  const std::vector<AudioSource*> players = Players();
  ASSERT_EQ(players.size(), 1u);
  AudioSource& player = *players.front();
  // The three volumes differ, so a player that paired one option's clip with another's volume
  // would fail.
  const std::map<std::string, float> volumes{
      {"sounds/a.wav", 0.3f}, {"sounds/b.wav", 0.6f}, {"sounds/c.wav", 0.9f}};
  ASSERT_TRUE(player.Clip());
  const std::string clip = player.Clip()->AssetName();
  ASSERT_TRUE(volumes.contains(clip)) << clip;
  EXPECT_FLOAT_EQ(player.Volume(), volumes.at(clip));
  EXPECT_GE(player.Pitch(), TEMPLATE_PITCH - 0.1f);
  EXPECT_LE(player.Pitch(), TEMPLATE_PITCH + 0.1f);
  EXPECT_TRUE(player.IsPlaying());
  // It sits at the camera and is heard there.
  EXPECT_EQ(player.GetTransform().LocalPosition(), platform::Vec3(0.0f));
  // The camera's own position in scene.json, reached with a local offset of zero.
  EXPECT_EQ(player.GetTransform().Position(), platform::Vec3(3.0f, 2.0f, 1.0f));
  const std::vector<float> heard = platform::test::FrameAndRender(Scene());
  EXPECT_GT(platform::test::Measure(heard).Both(), 0.01);

  // Gone once the clip's own length has passed, whatever the pitch.
  const float length = player.Clip()->Length();
  // The Ref turns false when the object is destroyed. From here on the test asks it, since
  // `player` would dangle after that.
  const platform::Ref<platform::Object> object(player.Owner());
  // Counted at 60 frames a second: a.wav lasts 0.2 s, or 12 frames, so the player must still exist
  // after 10 and be gone after 3 more. At pitch 1.3 its sound is over in about 0.15 s, yet the
  // object stays for the unpitched length.
  game.Frames(static_cast<int>(length * 60.0f) - 2);
  EXPECT_TRUE(object);
  game.Frames(3);
  EXPECT_FALSE(object);
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(SoundPacksTest, EveryOptionComesUpAndTheFirstPackOfANameIsTheOnlyOneUsed) {
  std::map<std::string, int> heard;
  for (int i = 0; i < 90; ++i) {
    const SoundHolder::SoundOption* option = Sounds().GetRandomSound("Pop");
    ASSERT_TRUE(option && option->clip);
    ++heard[option->clip->AssetName() + "@" + std::to_string(option->volume)];
  }
  // The second "Pop" pack (c.wav at 0.1) never plays.
  ASSERT_EQ(heard.size(), 3u);
  // An even choice gives about 30 of the 90 draws to each option; 15 leaves room for chance.
  for (const auto& [option, count] : heard) EXPECT_GT(count, 15) << option;
}

TEST_F(SoundPacksTest, TheSameSeedChoosesTheSameSounds) {
  // Init starts the holder's sequence afresh from the default generator's state. Drawing sounds
  // doesn't advance that generator, so a second call without a Reset repeats the first.
  const auto choices = [&] {
    SoundHolder::Default()->Init();
    std::string sequence;
    for (int i = 0; i < 20; ++i) sequence += Sounds().GetRandomSound("Pop")->clip->AssetName();
    return sequence;
  };
  const std::string first = choices();
  EXPECT_EQ(first, choices());
  platform::Random::Default().Reset(8);
  EXPECT_NE(first, choices());
}

TEST_F(SoundPacksTest, ChoosingASoundLeavesTheGamesOwnRandomNumbersAlone) {
  // A copy by value, which stays where the default generator stood. If the ten plays had drawn
  // from the default one, for the option or the pitch, the next numbers would differ.
  platform::Random copy = platform::Random::Default();
  for (int i = 0; i < 10; ++i) Sounds().PlayFromSoundPack(Scene(), "Pop");
  EXPECT_EQ(platform::Random::Default().NextUInt(), copy.NextUInt());
}

struct SilentCase {
  const char* name;
  const char* pack;
  bool hasOption;  // GetRandomSound still hands out an option without a clip
};

class SoundPacksSilent : public SoundPacksTest, public testing::WithParamInterface<SilentCase> {};

// Counts the objects of the whole scene rather than calling Players(), so a player left outside
// the camera would be noticed too.
TEST_P(SoundPacksSilent, ANameThatCannotPlayMakesNoPlayerAndNoNoise) {
  platform::LogCapture log;
  const std::size_t before = Scene().ObjectCount();
  Sounds().PlayFromSoundPack(Scene(), GetParam().pack);
  game.Frames(1);
  EXPECT_EQ(Scene().ObjectCount(), before);
  EXPECT_TRUE(log.Records().empty());
  // Two kinds of silence: a pack that is unknown or empty gives a null option, while "Silent"
  // gives an option whose clip is null. Code that uses the result has to check both.
  const SoundHolder::SoundOption* option = Sounds().GetRandomSound(GetParam().pack);
  EXPECT_EQ(option != nullptr, GetParam().hasOption);
  if (option) {
    EXPECT_FALSE(option->clip);
  }
}

// "pop" stands beside "Bang" because pack names are matched with their letter case: the data has
// "Pop".
INSTANTIATE_TEST_SUITE_P(Names, SoundPacksSilent,
                         testing::Values(SilentCase{"Unknown", "Bang", false},
                                         SilentCase{"OtherLetterCase", "pop", false},
                                         SilentCase{"NoName", "", false},
                                         SilentCase{"EmptyPack", "Empty", false},
                                         SilentCase{"OptionWithoutClip", "Silent", true}),
                         named_cases::CaseName{});

TEST_F(SoundPacksTest, PlayClipPlaysThatClipAtFullVolume) {
  platform::ErrorList errors;
  platform::AudioClip* clip = game.assets->Load<platform::AudioClip>("sounds/b.wav", errors);
  ASSERT_TRUE(clip) << errors.ToString();
  Sounds().PlayClip(Scene(), clip);
  // A null clip is ignored, so the count below stays at one.
  Sounds().PlayClip(Scene(), nullptr);
  const std::vector<AudioSource*> players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players.front()->Clip(), clip);
  EXPECT_FLOAT_EQ(players.front()->Volume(), 1.0f);
}

// The twelve calls run with no frame between them, so no player can have ended before the count.
// The 60 frames after it are one second, well past the longest clip's 0.4 s (24 frames).
TEST_F(SoundPacksTest, SoundsPlayAtOnceAndEachGoesWithItsOwnClip) {
  for (int i = 0; i < 12; ++i) Sounds().PlayFromSoundPack(Scene(), "Pop");
  EXPECT_EQ(Players().size(), 12u);
  game.Frames(60);
  EXPECT_TRUE(Players().empty());
}

}  // namespace
}  // namespace game
