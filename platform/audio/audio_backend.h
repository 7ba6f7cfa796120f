#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/core/math.h"

// The mixer behind AudioSystem; only the audio module sees it.
namespace platform {

class AudioClip;

struct VoiceSettings {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;
  Vec3 position{0.0f};  // world, for a spatial voice
  float minDistance = 1.0f;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A free voice (0 to AudioSystem::MAX_VOICES - 1), or -1 when all are busy.
  virtual int Acquire() = 0;
  virtual void Release(int voice) = 0;
  // Plays `clip` from `offsetSeconds` on the voice; held at once when `paused`. False when the
  // clip is still being decoded: ask again next frame.
  virtual bool Start(int voice, const AudioClip& clip, float offsetSeconds,
                     const VoiceSettings& settings, bool paused) = 0;
  virtual void Update(int voice, const VoiceSettings& settings) = 0;
  // Holds or lets go every voice that is playing.
  virtual void SetPaused(bool paused) = 0;
  virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  virtual bool IsLoopback() const = 0;
  // Loopback only: mixes the next stereo.size() / 2 frames.
  virtual void Render(std::span<float> stereo) = 0;
};

// OpenAL Soft on the machine's default device, or nullptr when there is none (`error` says why).
std::unique_ptr<AudioBackend> OpenSystemAudio(std::string& error);
// OpenAL Soft's loopback device at `sampleRate`, float stereo; nullptr when unavailable.
std::unique_ptr<AudioBackend> OpenLoopbackAudio(int sampleRate, std::string& error);

}  // namespace platform
