/*
 * Plays random tracks end to end with a routine that starts its own successor, and dips the volume
 * of the same source for a muffle.
 */
#include "game/audio/soundtrack_player.h"

#include "game/audio/sound_holder.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

void SoundtrackPlayer::OnFirstFrame() {
  if (auto* source = GetComponent<platform::AudioSource>()) _source = *source;
  StartRoutine(ChangeTrack(0.0f));
}

platform::Routine SoundtrackPlayer::ChangeTrack(float delay) {
  co_await platform::Wait{delay};
  SoundHolder* sounds = SoundHolder::Default();
  const SoundHolder::SoundOption* option = sounds ? sounds->GetRandomSound("Soundtrack") : nullptr;
  platform::AudioSource* source = _source.Get();
  // The chain of tracks ends here when the holder, a clip or the source is missing, as no
  // successor is started.
  if (!option || !option->clip || !source) co_return;
  source->SetClip(option->clip.Get());
  source->SetVolume(option->volume);
  source->Play();
  StartRoutine(ChangeTrack(option->clip->Length()));
}

void SoundtrackPlayer::DoMuffle() {
  platform::AudioSource* source = _source.Get();
  if (!source) return;
  const float restore = source->Volume();
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  const auto setVolume = [source](float v) { source->SetVolume(v); };
  // The way back starts when the way down completes: 0.2 s to silence, then 4 s up to the volume
  // read above.
  tweens.FloatFromTo(restore, 0.0f, MUFFLE_DOWN_SECONDS, setVolume)
      .SetLink(*source)
      .OnComplete([&tweens, source, restore, setVolume] {
        tweens.FloatFromTo(0.0f, restore, MUFFLE_BACK_SECONDS, setVolume).SetLink(*source);
      });
}

}  // namespace game
