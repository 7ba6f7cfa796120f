/*
 * Keeps the music and effects switches in the prefs and turns them into output volumes, 1 for on
 * and 0 for off. SetSoundEnabled writes pref and volume together, while ApplySoundSettings goes
 * from the stored values to the volumes.
 */
#include "game/audio/sound_settings.h"

#include "platform/audio/audio_system.h"
#include "platform/prefs/prefs.h"

namespace game {

namespace {

std::string_view KeyOf(platform::AudioOutput output) {
  // An output other than Music falls under the effects switch.
  return output == platform::AudioOutput::Music ? MUSIC_ON_KEY : SOUND_ON_KEY;
}

}  // namespace

bool SoundEnabled(platform::Scene& scene, platform::AudioOutput output) {
  // Anything but 0 counts as on: a switch is never lost to an odd stored number.
  return scene.System<platform::Prefs>().GetInt(KeyOf(output), 1) != 0;
}

void SetSoundEnabled(platform::Scene& scene, platform::AudioOutput output, bool enabled) {
  scene.System<platform::Prefs>().SetInt(KeyOf(output), enabled ? 1 : 0);
  scene.System<platform::AudioSystem>().SetOutputVolume(output, enabled ? 1.0f : 0.0f);
}

void ApplySoundSettings(platform::Scene& scene) {
  for (const auto output : {platform::AudioOutput::Music, platform::AudioOutput::Effects}) {
    scene.System<platform::AudioSystem>().SetOutputVolume(
        output, SoundEnabled(scene, output) ? 1.0f : 0.0f);
  }
}

}  // namespace game
