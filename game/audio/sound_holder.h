#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/core/data_holder.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/life.h"
#include "platform/core/random.h"
#include "platform/data/template.h"

namespace platform {
class Scene;
}  // namespace platform

namespace game {

// Every short sound of the game, as named packs of interchangeable clips. Playing a pack plays
// one of its options, chosen at random, on a player of its own that sits at the main camera and
// goes once the clip has had time to end. Callers name packs by the literals documented in
// content/data/SoundHolder.json; a name without a pack plays nothing.
class SoundHolder final : public DataHolder {
 public:
  struct SoundOption {
    platform::Ref<platform::AudioClip> clip;
    float volume = 1.0f;  // 0 to 1, given to the player as it is
  };
  struct SoundPack {
    std::string key;  // compared exactly, letter case included
    std::vector<SoundOption> sounds;
  };

  // The published asset; nullptr until Init has run. Never cleared; the last Init wins.
  static SoundHolder* Default() { return _default.Get(); }
  // Publishes the asset, and starts its choices from the game's seed.
  void Init() override;

  // Plays one random option of the first pack called `packName`; nothing when there is no such
  // pack, it is empty, or the chosen option has no clip.
  void PlayFromSoundPack(platform::Scene& scene, std::string_view packName);
  // One random option of the first pack called `key`, or nullptr when there is none or it is
  // empty. The option may have no clip. Valid while the asset lives.
  const SoundOption* GetRandomSound(std::string_view key);
  // Plays `clip` once at volume 1.
  void PlayClip(platform::Scene& scene, platform::AudioClip* clip);
  // Makes one player from audioPlayerPrefab at the main camera and starts it, a little above or
  // below the template's pitch.
  void SpawnSoundSource(platform::Scene& scene, platform::AudioClip* clip, float volume);
  // A random index in [0, count) from the sound stream (0 when count < 1), for callers that
  // choose among clips of their own.
  int RandomIndex(int count) { return _random.Range(0, count); }

  std::vector<SoundPack> soundPacks;
  platform::Ref<platform::Template> audioPlayerPrefab;

 private:
  const SoundPack* Find(std::string_view key) const;
  const SoundOption* Choose(const SoundPack& pack);

  // Sound draws from its own stream, so that adding, removing or muting a sound never changes
  // how a run plays.
  platform::Random _random;
  static inline platform::Ref<SoundHolder> _default;
};

}  // namespace game
