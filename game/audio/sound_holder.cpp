#include "game/audio/sound_holder.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

namespace game {

namespace {

// How far a one-shot's pitch may stray from its template's, either way.
constexpr float PITCH_SPREAD = 0.1f;
// Keeps the sound stream apart from the game's own draws from the same seed.
constexpr std::uint64_t SOUND_STREAM = 0x50'4E'44'53ULL;

}  // namespace

void SoundHolder::Init() {
  _default = this;
  _random.Reset(platform::Random::Default().Seed() ^ SOUND_STREAM);
}

const SoundHolder::SoundPack* SoundHolder::Find(std::string_view key) const {
  for (const SoundPack& pack : soundPacks) {
    if (pack.key == key) return &pack;
  }
  return nullptr;
}

const SoundHolder::SoundOption* SoundHolder::Choose(const SoundPack& pack) {
  if (pack.sounds.empty()) return nullptr;
  const int index = RandomIndex(static_cast<int>(pack.sounds.size()));
  return &pack.sounds[static_cast<std::size_t>(index)];
}

void SoundHolder::PlayFromSoundPack(platform::Scene& scene, std::string_view packName) {
  const SoundPack* pack = Find(packName);
  if (!pack) return;
  const SoundOption* option = Choose(*pack);
  if (!option || !option->clip) return;
  SpawnSoundSource(scene, option->clip.Get(), option->volume);
}

const SoundHolder::SoundOption* SoundHolder::GetRandomSound(std::string_view key) {
  const SoundPack* pack = Find(key);
  return pack ? Choose(*pack) : nullptr;
}

void SoundHolder::PlayClip(platform::Scene& scene, platform::AudioClip* clip) {
  if (clip) SpawnSoundSource(scene, clip, 1.0f);
}

void SoundHolder::SpawnSoundSource(platform::Scene& scene, platform::AudioClip* clip,
                                   float volume) {
  const platform::Template* prefab = audioPlayerPrefab.Get();
  if (!prefab || !clip) return;
  platform::Object& player = platform::Instantiate(*prefab, scene);
  auto* source = player.GetComponent<platform::AudioSource>();
  if (!source) {
    // The level tool refuses such a template; a hand-made scene gets told once per sound.
    platform::LogWarning("sound.player", "{} has no AudioSource: the sound is not played",
                         prefab->AssetName());
    scene.Destroy(player);
    return;
  }
  if (platform::Camera* camera = platform::Camera::Main(scene)) {
    player.GetTransform().SetParent(&camera->GetTransform(), true);
    player.GetTransform().SetLocalPosition(platform::Vec3(0.0f));
  }
  source->SetClip(clip);
  source->SetVolume(volume);
  source->SetPitch(source->Pitch() + _random.Range(-PITCH_SPREAD, PITCH_SPREAD));
  source->Play();
  // The clip's own length: a lowered pitch cuts its last moment, a raised one outlives it.
  scene.Destroy(player, clip->Length());
}

}  // namespace game
