#pragma once

#include <string_view>

#include "platform/audio/audio_source.h"

namespace platform {
class Scene;
}  // namespace platform

namespace game {

// The player's two switches, stored with the progress: music and effects, each on (1, the
// default) or off (0).
inline constexpr std::string_view MUSIC_ON_KEY = "MusicOn";
inline constexpr std::string_view SOUND_ON_KEY = "SoundOn";

bool SoundEnabled(platform::Scene& scene, platform::AudioOutput output);
// Stores the choice and applies it at once.
void SetSoundEnabled(platform::Scene& scene, platform::AudioOutput output, bool enabled);
// Applies the stored choices to the scene's sound; called when the game's scene is made.
void ApplySoundSettings(platform::Scene& scene);

}  // namespace game
