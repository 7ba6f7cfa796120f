/*
 * Keeps a source's settings within range and records what Play and Stop ask for as flags, without
 * touching the device. AudioSystem acts on those flags in its next LateFrame; enabling and
 * disabling a component adds it to or removes it from that system.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {

void AudioSource::SetClip(AudioClip* clip) {
  _clip = clip ? Ref<AudioClip>(*clip) : Ref<AudioClip>();
}

void AudioSource::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { _pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH); }

void AudioSource::SetMinDistance(float metres) { _minDistance = std::max(metres, 0.01f); }

void AudioSource::Play() {
  if (!IsActiveAndEnabled() || !_clip) return;
  _playing = true;
  _startedThisFrame = true;
  // Set on a replay too: the system then starts the voice again from _time 0.
  _needsVoice = true;
  _time = 0.0f;
}

void AudioSource::Stop() {
  _playing = false;
  _startedThisFrame = false;
}

void AudioSource::OnEnabled() { GetScene().System<AudioSystem>().Add(*this); }

void AudioSource::OnDisabled() {
  // Clears _playing, so a source enabled again stays silent until Play is called.
  Stop();
  if (AudioSystem* audio = GetScene().FindSystem<AudioSystem>()) audio->Remove(*this);
}

void AudioListener::OnEnabled() { GetScene().System<AudioSystem>().AddListener(*this); }

void AudioListener::OnDisabled() {
  if (AudioSystem* audio = GetScene().FindSystem<AudioSystem>()) audio->RemoveListener(*this);
}

}  // namespace platform
