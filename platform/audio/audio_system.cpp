/*
 * Matches device voices to the scene's sources once a frame. LateFrame passes on a change of
 * pause, places the listener, then calls Sync for each live source, which advances its time and
 * starts, updates or releases its voice. Time is counted here and not read from the device, so
 * sources end on schedule even with no backend. When a capture is running, the frame's sound is
 * mixed last and written to the file.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {

namespace {

template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T& item) {
  // Dead references go along with the item. Add and AddListener call this first, so that nothing
  // is listed twice.
  std::erase_if(list, [&](const Ref<T>& ref) { return ref.Get() == &item || !ref; });
}

}  // namespace

AudioSystem::AudioSystem(Scene& scene) : _scene(scene) {}

AudioSystem::~AudioSystem() = default;

AudioDeviceKind AudioSystem::Open(AudioDeviceKind kind) {
  for (const Ref<AudioSource>& source : _sources) {
    // Voice numbers mean something only to the backend that gave them out, and that backend is
    // about to go, so they are dropped without a Release.
    if (source) source->_voice = -1;
  }
  // A capture does not survive a change of device; CaptureTo must be called again after Open.
  _capture.reset();
  _backend.reset();
  _kind = AudioDeviceKind::None;
  std::string error;
  if (kind == AudioDeviceKind::System) {
    _backend = OpenSystemAudio(error);
    if (!_backend) LogWarning("audio.no_device", "{}: the game plays silent", error);
  } else if (kind == AudioDeviceKind::Loopback) {
    _backend = OpenLoopbackAudio(LOOPBACK_RATE, error);
    if (!_backend) LogWarning("audio.no_loopback", "{}: the game plays silent", error);
  }
  if (_backend) _kind = kind;
  // A new backend starts unpaused. If the clock is paused, the next LateFrame sees a difference
  // from this and tells the backend.
  _paused = false;
  // What was playing goes on from where it is, on the new device.
  for (const Ref<AudioSource>& source : _sources) {
    if (source && source->_playing) source->_needsVoice = true;
  }
  return _kind;
}

void AudioSystem::Render(std::span<float> stereo) {
  if (!_backend || !_backend->IsLoopback()) {
    std::fill(stereo.begin(), stereo.end(), 0.0f);
    return;
  }
  _backend->Render(stereo);
}

bool AudioSystem::CaptureTo(const std::filesystem::path& file, std::string& error) {
  if (_kind != AudioDeviceKind::Loopback) {
    error = "sound can be written to a file only from the loopback device";
    return false;
  }
  _capture = WavWriter::Create(file, LOOPBACK_RATE, error);
  // Fractions owed to an earlier file must not carry over into this one.
  _captureFrames = 0.0;
  return _capture != nullptr;
}

float AudioSystem::OutputVolume(AudioOutput output) const {
  // The enum value is the index, so another AudioOutput needs a larger _outputVolume.
  return _outputVolume[static_cast<std::size_t>(output)];
}

void AudioSystem::SetOutputVolume(AudioOutput output, float volume) {
  _outputVolume[static_cast<std::size_t>(output)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::Add(AudioSource& source) {
  EraseRef(_sources, source);
  _sources.emplace_back(source);
}

void AudioSystem::Remove(AudioSource& source) {
  Release(source);
  EraseRef(_sources, source);
}

void AudioSystem::AddListener(AudioListener& listener) {
  EraseRef(_listeners, listener);
  _listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) { EraseRef(_listeners, listener); }

void AudioSystem::Release(AudioSource& source) {
  if (source._voice >= 0 && _backend) _backend->Release(source._voice);
  source._voice = -1;
}

void AudioSystem::UpdateListener() {
  if (!_backend) return;
  Vec3 position{0.0f}, forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
  for (const Ref<AudioListener>& listener : _listeners) {
    if (!listener) continue;
    const Transform& transform = listener->GetTransform();
    position = transform.Position();
    forward = transform.Forward();
    up = transform.Up();
    break;
  }
  _backend->SetListener(position, forward, up);
}

void AudioSystem::Sync(AudioSource& source, float deltaSeconds, bool paused) {
  const AudioClip* clip = source.Clip();
  // This is where Stop reaches the device, since it only clears flags. A source whose clip has
  // gone ends here too.
  if (!source._playing || !clip) {
    source._playing = false;
    Release(source);
    return;
  }
  if (source._startedThisFrame) {
    source._startedThisFrame = false;
  } else if (!paused) {
    // Time runs on the game clock; a clip that ends this frame stops here, whatever the device.
    source._time += deltaSeconds * source._pitch;
    const float length = clip->Length();
    if (source._time >= length) {
      // A looping clip of zero length ends as well, because fmod by zero below would make the time
      // NaN.
      if (!source._loop || length <= 0.0f) {
        source._playing = false;
        Release(source);
        return;
      }
      // Keeps the overshoot so that the loop stays in time: a 2 s clip at 1.9 s, with 0.1 s passed
      // at pitch 2, reaches 2.1 s and goes on from 0.1 s.
      source._time = std::fmod(source._time, length);
    }
  }
  if (!_backend) return;
  const VoiceSettings settings{.gain = source._volume * OutputVolume(source._output),
                               .pitch = source._pitch,
                               .loop = source._loop,
                               .spatial = source._spatial,
                               .position = source.GetTransform().Position(),
                               .minDistance = source._minDistance};
  if (source._needsVoice) {
    // Tried again each frame until a voice is free and the clip is ready; it is then heard from
    // where its time has got to.
    if (source._voice < 0) source._voice = _backend->Acquire();
    // A voice is kept even when Start returns false, so a source waiting for its clip to decode
    // does not have to find one again.
    if (source._voice >= 0 &&
        _backend->Start(source._voice, *clip, source._time, settings, paused)) {
      source._needsVoice = false;
    }
    // Start was given the settings already, so no Update is needed.
    return;
  }
  if (source._voice >= 0) _backend->Update(source._voice, settings);
}

void AudioSystem::LateFrame(float deltaSeconds) {
  const bool paused = _scene.GetClock().Paused();
  // Must come before the Sync calls. On pausing, the OpenAL backend rebuilds its list of held
  // voices from those playing; a voice that Sync had just started paused would drop off that list
  // and not resume.
  if (_backend && paused != _paused) _backend->SetPaused(paused);
  _paused = paused;
  UpdateListener();
  std::erase_if(_sources, [](const Ref<AudioSource>& source) { return !source; });
  for (std::size_t i = 0; i < _sources.size(); ++i) {
    if (AudioSource* source = _sources[i].Get())
      Sync(*source, paused ? 0.0f : deltaSeconds, paused);
  }
  if (!_capture) return;
  // The file hears the frame's real time, paused or not, so it lines up with the run.
  _captureFrames += _scene.GetClock().UnscaledDeltaTime() * static_cast<double>(LOOPBACK_RATE);
  // Only whole frames can be mixed, and the rest is carried over. At 1/64 s a frame, 689.0625 are
  // owed: 689 are mixed and 0.0625 stays, which adds one more frame every 16.
  const auto frames = static_cast<std::size_t>(_captureFrames);
  _captureFrames -= static_cast<double>(frames);
  if (frames == 0) return;
  // Two floats per stereo frame. The block only grows, so the span below limits the mix to this
  // frame's part.
  if (_captureBlock.size() < frames * 2) _captureBlock.resize(frames * 2);
  const std::span<float> block(_captureBlock.data(), frames * 2);
  Render(block);
  _capture->Write(block);
}

}  // namespace platform
