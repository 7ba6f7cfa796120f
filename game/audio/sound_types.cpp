/*
 * Registers the sound classes by name, with the fields of each that data can fill.
 */
#include "game/audio/sound_types.h"

#include "game/audio/sound_holder.h"
#include "game/audio/soundtrack_player.h"
#include "platform/data/registry.h"

namespace game {

void RegisterSoundTypes(platform::Registry& registry) {
  registry.Register<SoundHolder::SoundOption>("SoundOption")
      .Field("clip", &SoundHolder::SoundOption::clip)
      .Field("volume", &SoundHolder::SoundOption::volume, platform::Range{.min = 0.0, .max = 1.0});
  registry.Register<SoundHolder::SoundPack>("SoundPack")
      .Field("key", &SoundHolder::SoundPack::key)
      .Field("sounds", &SoundHolder::SoundPack::sounds);
  // The prefab is required because SpawnSoundSource returns without a sound when it is missing.
  registry.Register<SoundHolder>("SoundHolder")
      .Field("soundPacks", &SoundHolder::soundPacks)
      .Field("audioPlayerPrefab", &SoundHolder::audioPlayerPrefab, platform::FieldFlags::Required);
  // No fields: its tracks come from the "Soundtrack" pack and its source from its own object.
  registry.Register<SoundtrackPlayer>("SoundtrackPlayer");
}

}  // namespace game
