/*
 * Loads sound files as clips in two stages: LoadClip reads and checks only the header when the
 * asset loads, and Decode fills in the samples later. Samples runs Decode itself, or collects the
 * result when DecodeInBackground has already handed it to a worker thread. The future carries the
 * worker's problem text back, so logging happens in Samples and not on the worker. While that
 * future is pending, _samples belongs to the worker.
 */
#include "platform/audio/audio_clip.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "platform/audio/sound_decoder.h"
#include "platform/core/log.h"
#include "platform/data/asset_store.h"
#include "platform/data/registry.h"

namespace platform {

namespace {

std::unique_ptr<Asset> LoadClip(FileAssetLoadContext& load, SoundDecoder decoder) {
  const auto fail = [&](std::string message) -> std::unique_ptr<Asset> {
    load.errors.Add({load.display, 0, "", std::move(message)});
    return nullptr;
  };
  SoundHeader info;
  std::string reason;
  if (!ReadSoundHeader(decoder, load.file, info, reason)) {
    return fail(
        fmt::format("cannot read the sound: {} (expected {})", reason, SoundFormatsOf(decoder)));
  }
  if (info.channels < 1 || info.channels > AudioClip::MAX_CHANNELS) {
    return fail(
        fmt::format("a sound has {} channels; expected 1 (effects) or 2 (music)", info.channels));
  }
  if (info.sampleRate < 8000 || info.sampleRate > 192000) {
    return fail(fmt::format("sample rate {} Hz; expected 8000 to 192000", info.sampleRate));
  }
  if (info.frames <= 0) return fail("the sound is empty");
  // The rate check above rules out dividing by zero. The division is in double, so fractions
  // count: at 44100 Hz, 26,460,000 frames last exactly 600 s and pass, one more is refused.
  if (static_cast<double>(info.frames) / info.sampleRate > AudioClip::MAX_SECONDS) {
    return fail(fmt::format("the sound lasts {:.0f} s; at most {:.0f} s",
                            static_cast<double>(info.frames) / info.sampleRate,
                            AudioClip::MAX_SECONDS));
  }
  return std::make_unique<AudioClip>(load.file, info.channels, info.sampleRate, info.frames,
                                     decoder);
}

}  // namespace

// Members are initialised in declaration order, so _frames reads samples.size() before _samples
// moves the vector away. Six stereo samples make 3 frames; a channel count of 0 or less divides by
// 1.
AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate)
    : _channels(channels),
      _sampleRate(sampleRate),
      _frames(static_cast<std::int64_t>(samples.size()) / (channels > 0 ? channels : 1)),
      _samples(std::move(samples)),
      _decoded(true) {}

AudioClip::AudioClip(std::filesystem::path file, int channels, int sampleRate, std::int64_t frames,
                     SoundDecoder decoder)
    : _file(std::move(file)),
      _channels(channels),
      _sampleRate(sampleRate),
      _frames(frames),
      _decoder(decoder) {}

float AudioClip::Length() const {
  return _sampleRate > 0 ? static_cast<float>(static_cast<double>(_frames) / _sampleRate) : 0.0f;
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  std::string problem;
  if (_decoding.valid()) {
    // get() waits for the worker and leaves the future invalid, so later calls skip both branches.
    problem = _decoding.get();
  } else if (!_decoded) {
    problem = Decode();
  }
  // Set after a failure too, so a bad file is neither decoded nor logged again.
  _decoded = true;
  if (!problem.empty()) LogWarning("audio.decode", "{}: {}", AssetName(), problem);
  return _samples;
}

bool AudioClip::Decoded() const {
  if (_decoding.valid()) {
    return _decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  return _decoded;
}

void AudioClip::DecodeInBackground() const {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // No threads in this browser build: the clip is decoded when it first plays.
  return;
#endif
  if (_decoded || _decoding.valid()) return;
  // The task uses this, so the clip must outlive it. _decoding is declared last and so destroyed
  // first, and a future from std::async waits for its task on destruction, while _samples still
  // exists.
  _decoding = std::async(std::launch::async, [this] { return Decode(); });
}

std::string AudioClip::Decode() const {
  std::vector<std::int16_t> samples;
  std::string reason;
  const std::int64_t read =
      DecodeSound(_decoder, _file, {_channels, _sampleRate, _frames}, samples, reason);
  if (read < 0) return fmt::format("cannot decode the sound: {}", reason);
  std::string problem;
  // What could be read plays; the rest stays silence rather than noise.
  if (read < _frames) problem = fmt::format("only {} of {} frames could be decoded", read, _frames);
  _samples = std::move(samples);
  return problem;
}

void RegisterAudioClipFormats(Registry& registry, SoundDecoder decoder) {
  const auto load = [decoder](FileAssetLoadContext& file) { return LoadClip(file, decoder); };
  registry.RegisterFileAssetFormat(".ogg", load);
  // Only libsndfile reads WAV; elsewhere a WAV clip is refused by its extension, by name.
  if (decoder == SoundDecoder::LIBSNDFILE) registry.RegisterFileAssetFormat(".wav", load);
}

}  // namespace platform
