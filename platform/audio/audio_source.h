#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {

class AudioClip;
class Registry;

// Which of the player's switches a source answers to.
enum class AudioOutput { Effects, Music };

// Plays one clip at a time on its object. A spatial source is heard from where its object is,
// relative to the listener; a flat one is heard as is. Settings changed while it plays are heard
// from the next frame. While the game clock is paused every source holds its place.
class AudioSource final : public Component {
 public:
  static constexpr float MIN_PITCH = 0.01f;
  static constexpr float MAX_PITCH = 10.0f;

  AudioClip* Clip() const { return _clip.Get(); }
  void SetClip(AudioClip* clip);
  // 0 to 1 (kept within).
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  // A playback speed; kept within MIN_PITCH to MAX_PITCH.
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  bool Spatial() const { return _spatial; }
  void SetSpatial(bool spatial) { _spatial = spatial; }
  AudioOutput Output() const { return _output; }
  void SetOutput(AudioOutput output) { _output = output; }
  // The distance at which a spatial source is heard at its full volume; it falls off beyond.
  float MinDistance() const { return _minDistance; }
  void SetMinDistance(float metres);

  // Plays the clip from its start (again, when already playing). Nothing without a clip, or
  // while the source is not enabled.
  void Play();
  void Stop();
  // True from Play until the clip has ended (a looping one: until Stop).
  bool IsPlaying() const { return _playing; }
  // Seconds into the clip.
  float Time() const { return _time; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class AudioSystem;
  friend void RegisterAudioTypes(Registry& registry);

  Ref<AudioClip> _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _spatial = false;
  AudioOutput _output = AudioOutput::Effects;
  float _minDistance = 1.0f;

  // Kept by the audio system.
  bool _playing = false;
  bool _startedThisFrame = false;  // Play was called: time starts counting next frame
  bool _needsVoice = false;        // not yet heard from _time on (no voice, or still decoding)
  float _time = 0.0f;
  int _voice = -1;
};

// Where sources are heard from: its object's position and facing. The first one enabled wins;
// without one, the listener stands at the origin facing +Z.
class AudioListener final : public Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace platform
