#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/life.h"
#include "platform/core/scene.h"

namespace platform {

class AudioBackend;
class WavWriter;

// How the scene's sound is heard.
enum class AudioDeviceKind {
  None,      // silent: sources keep time, nothing is mixed (the default; tests and tools)
  System,    // the machine's sound device; silent, said in one line, when there is none
  Loopback,  // mixed into memory on demand (Render): repeatable, needs no sound device
};

// The scene's sound: keeps every source's voice in step with it once a frame, after the camera
// has moved, and pauses them all while the game clock is paused.
class AudioSystem final : public SceneSystem {
 public:
  static constexpr int LOOPBACK_RATE = 44100;
  // Voices mixed at once; a source started beyond them keeps time but is not heard.
  static constexpr int MAX_VOICES = 64;

  explicit AudioSystem(Scene& scene);
  ~AudioSystem() override;
  SystemOrder Order() const override { return SystemOrder::Audio; }
  void LateFrame(float deltaSeconds) override;

  // Chooses the output; playing sources start again on it. Returns the kind it got (System
  // falls back to None when the machine has no sound device, Loopback when OpenAL lacks it).
  AudioDeviceKind Open(AudioDeviceKind kind);
  AudioDeviceKind DeviceKind() const { return _kind; }

  // Loopback only: mixes what is playing now into `stereo` (interleaved left, right, floats in
  // -1..1), advancing the sound by stereo.size() / 2 frames. Zeros on any other device.
  void Render(std::span<float> stereo);
  // Loopback only: every later frame's sound (its real seconds at LOOPBACK_RATE) is also mixed
  // and written to `file` as 16-bit stereo WAV, closed when the system goes. False (and `error`)
  // when the file cannot be written or the device is not a loopback.
  bool CaptureTo(const std::filesystem::path& file, std::string& error);

  // The player's switch per output: 0 silences it, 1 is as designed.
  float OutputVolume(AudioOutput output) const;
  void SetOutputVolume(AudioOutput output, float volume);

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  void Sync(AudioSource& source, float deltaSeconds, bool paused);
  void Release(AudioSource& source);
  void UpdateListener();

  Scene& _scene;
  AudioDeviceKind _kind = AudioDeviceKind::None;
  std::unique_ptr<AudioBackend> _backend;
  std::unique_ptr<WavWriter> _capture;
  std::vector<float> _captureBlock;
  double _captureFrames = 0.0;  // frames owed to the capture, with the fraction of the last
  std::vector<Ref<AudioSource>> _sources;
  std::vector<Ref<AudioListener>> _listeners;
  std::array<float, 2> _outputVolume{1.0f, 1.0f};
  bool _paused = false;
};

}  // namespace platform
