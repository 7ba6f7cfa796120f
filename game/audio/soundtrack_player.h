#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"

namespace game {

// The background music: one track of the "Soundtrack" pack after another, for as long as the
// scene lives, on the audio source of its own object. A win muffles it for a moment.
class SoundtrackPlayer final : public platform::Component {
 public:
  static constexpr float MUFFLE_DOWN_SECONDS = 0.2f;
  static constexpr float MUFFLE_BACK_SECONDS = 4.0f;

  // The music player; nullptr before one is made. The newest one wins.
  static SoundtrackPlayer* Default() { return _default.Get(); }

  // Dips the music to silence within MUFFLE_DOWN_SECONDS and brings it back to the volume it had
  // over MUFFLE_BACK_SECONDS. The track plays on throughout.
  void DoMuffle();
  // Waits `delay` seconds of game time, then starts a random track and waits for its end.
  platform::Routine ChangeTrack(float delay);

 protected:
  void OnCreate() override { _default = *this; }
  void OnFirstFrame() override;

 private:
  platform::Ref<platform::AudioSource> _source;
  static inline platform::Ref<SoundtrackPlayer> _default;
};

}  // namespace game
