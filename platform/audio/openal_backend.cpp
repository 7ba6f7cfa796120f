#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// The browser's OpenAL has no extensions and so no loopback device: only the type is needed.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/assert.h"
#include "platform/core/life.h"

namespace platform {

namespace {

constexpr ALfloat CENTRE_MAKEUP_GAIN = 1.41421356f;

// Sends the process's standard error to /dev/null while it lives (start-up only: nothing else
// runs then).
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    _saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (_saved < 0) return;
    dup2(_saved, STDERR_FILENO);
    close(_saved);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int _saved = -1;
};

// Our world is left-handed (+Z forward, +X right); OpenAL's is right-handed. Mirroring Z keeps
// left on the left.
void ToOpenAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
      : _device(device), _context(context), _render(render) {
    alcMakeContextCurrent(_context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A flat mono sound is shared between two speakers at -3 dB each; this brings it back, so
    // that a clip made to peak at -6 dBFS is heard at -6 dBFS (the output limiter catches a pile).
    alListenerf(AL_GAIN, CENTRE_MAKEUP_GAIN);
    alGenSources(AudioSystem::MAX_VOICES, _sources.data());
    _free.reserve(AudioSystem::MAX_VOICES);
    for (int i = AudioSystem::MAX_VOICES - 1; i >= 0; --i) _free.push_back(i);
  }
  ~OpenAlBackend() override {
    alcMakeContextCurrent(_context);
    alSourceStopv(AudioSystem::MAX_VOICES, _sources.data());
    alDeleteSources(AudioSystem::MAX_VOICES, _sources.data());
    for (const Buffer& buffer : _buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
  }
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  int Acquire() override {
    MakeCurrent();
    if (_free.empty()) return -1;
    const int voice = _free.back();
    _free.pop_back();
    return voice;
  }

  void Release(int voice) override {
    MakeCurrent();
    const ALuint source = _sources[voice];
    std::erase(_held, source);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    _free.push_back(voice);
  }

  bool Start(int voice, const AudioClip& clip, float offsetSeconds, const VoiceSettings& settings,
             bool paused) override {
    MakeCurrent();
    // A long clip decodes beside the game on a real device, so that a new music track never
    // stalls a frame; what is mixed into memory must come out the same every time, so it waits.
    if (!_render && !clip.Decoded()) {
      clip.DecodeInBackground();
      return false;
    }
    const ALuint source = _sources[voice];
    alSourceStop(source);
    const ALuint buffer = BufferOf(clip);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (buffer == 0) return true;
    Update(voice, settings);
    alSourcef(source, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(source);
    if (paused || _paused) {
      // Held with the others, so that it starts when the game does.
      alSourcePause(source);
      if (std::find(_held.begin(), _held.end(), source) == _held.end()) _held.push_back(source);
    }
    return true;
  }

  void Update(int voice, const VoiceSettings& settings) override {
    MakeCurrent();
    const ALuint source = _sources[voice];
    alSourcef(source, AL_GAIN, settings.gain);
    alSourcef(source, AL_PITCH, settings.pitch);
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    if (settings.spatial) ToOpenAl(settings.position, position);
    alSourcei(source, AL_SOURCE_RELATIVE, settings.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, position);
    alSourcef(source, AL_REFERENCE_DISTANCE, settings.minDistance);
  }

  void SetPaused(bool paused) override {
    MakeCurrent();
    if (paused == _paused) return;
    _paused = paused;
    if (paused) {
      _held.clear();
      for (const ALuint source : _sources) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) _held.push_back(source);
      }
      if (!_held.empty()) alSourcePausev(static_cast<ALsizei>(_held.size()), _held.data());
    } else if (!_held.empty()) {
      alSourcePlayv(static_cast<ALsizei>(_held.size()), _held.data());
      _held.clear();
    }
  }

  void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) override {
    MakeCurrent();
    ALfloat where[3];
    ToOpenAl(position, where);
    alListenerfv(AL_POSITION, where);
    ALfloat orientation[6];
    ToOpenAl(forward, orientation);
    ToOpenAl(up, orientation + 3);
    alListenerfv(AL_ORIENTATION, orientation);
  }

  bool IsLoopback() const override { return _render != nullptr; }

  void Render(std::span<float> stereo) override {
    MakeCurrent();
    SLIMELINE_ASSERT(_render, "only a loopback device mixes into memory");
    _render(_device, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
  }

 private:
  // Each scene has its own context; OpenAL calls go to whichever is current.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
  }

  struct Buffer {
    Ref<AudioClip> clip;
    const AudioClip* address = nullptr;
    ALuint id = 0;
  };

  // One OpenAL buffer per clip, made when it first plays. A clip that has gone frees its slot
  // for the next clip made at the same address.
  ALuint BufferOf(const AudioClip& clip) {
    for (Buffer& buffer : _buffers) {
      if (buffer.address != &clip) continue;
      if (buffer.clip.Get() == &clip) return buffer.id;
      Fill(buffer, clip);
      return buffer.id;
    }
    Buffer& buffer = _buffers.emplace_back();
    alGenBuffers(1, &buffer.id);
    Fill(buffer, clip);
    return buffer.id;
  }

  static void Fill(Buffer& buffer, const AudioClip& clip) {
    buffer.clip = Ref<AudioClip>(const_cast<AudioClip&>(clip));
    buffer.address = &clip;
    const std::vector<std::int16_t>& samples = clip.Samples();
    if (samples.empty()) return;
    alBufferData(buffer.id, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 clip.SampleRate());
  }

  ALCdevice* _device;
  ALCcontext* _context;
  LPALCRENDERSAMPLESSOFT _render;
  std::array<ALuint, AudioSystem::MAX_VOICES> _sources{};
  std::vector<int> _free;
  std::vector<ALuint> _held;
  std::vector<Buffer> _buffers;
  bool _paused = false;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSystemAudio(std::string& error) {
  ALCdevice* device = nullptr;
  {
    // On a machine without a sound card the sound libraries below OpenAL print a screenful of
    // their own; the game says it in one line instead.
    const QuietStandardError quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    error = "no sound device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    error = "the sound device would not start";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, nullptr);
}

std::unique_ptr<AudioBackend> OpenLoopbackAudio(int sampleRate, std::string& error) {
#ifndef ALC_SOFT_loopback
  (void)sampleRate;
  error = "OpenAL has no loopback device";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback device";
    return nullptr;
  }
  const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  const auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) {
    error = "OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* device = open(nullptr);
  if (!device) {
    error = "the loopback device would not open";
    return nullptr;
  }
  // No HRTF: what a test hears must not depend on the machine's settings.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_TRUE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    error = "the loopback device would not start";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlBackend>(device, context, render);
#endif
}

}  // namespace platform
