#include "platform/audio/audio_clip.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/data/asset_store.h"
#include "platform/data/registry.h"

namespace platform {

namespace {

// libsndfile closes what it opened, whichever way the reader leaves.
struct SoundFile {
  SF_INFO info{};  // before the handle: sf_open fills it
  SNDFILE* handle = nullptr;
  explicit SoundFile(const std::filesystem::path& file)
      : handle(sf_open(file.c_str(), SFM_READ, &info)) {}
  ~SoundFile() {
    if (handle) sf_close(handle);
  }
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;
};

std::unique_ptr<Asset> LoadClip(FileAssetLoadContext& load) {
  const auto fail = [&](std::string message) -> std::unique_ptr<Asset> {
    load.errors.Add({load.display, 0, "", std::move(message)});
    return nullptr;
  };
  SoundFile sound(load.file);
  if (!sound.handle) {
    return fail(fmt::format("cannot read the sound: {} (expected OGG Vorbis or WAV)",
                            sf_strerror(nullptr)));
  }
  const SF_INFO& info = sound.info;
  if (info.channels < 1 || info.channels > AudioClip::MAX_CHANNELS) {
    return fail(
        fmt::format("a sound has {} channels; expected 1 (effects) or 2 (music)", info.channels));
  }
  if (info.samplerate < 8000 || info.samplerate > 192000) {
    return fail(fmt::format("sample rate {} Hz; expected 8000 to 192000", info.samplerate));
  }
  if (info.frames <= 0) return fail("the sound is empty");
  if (static_cast<double>(info.frames) / info.samplerate > AudioClip::MAX_SECONDS) {
    return fail(fmt::format("the sound lasts {:.0f} s; at most {:.0f} s",
                            static_cast<double>(info.frames) / info.samplerate,
                            AudioClip::MAX_SECONDS));
  }
  return std::make_unique<AudioClip>(load.file, info.channels, info.samplerate, info.frames);
}

}  // namespace

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate)
    : _channels(channels),
      _sampleRate(sampleRate),
      _frames(static_cast<std::int64_t>(samples.size()) / (channels > 0 ? channels : 1)),
      _samples(std::move(samples)),
      _decoded(true) {}

AudioClip::AudioClip(std::filesystem::path file, int channels, int sampleRate, std::int64_t frames)
    : _file(std::move(file)), _channels(channels), _sampleRate(sampleRate), _frames(frames) {}

float AudioClip::Length() const {
  return _sampleRate > 0 ? static_cast<float>(static_cast<double>(_frames) / _sampleRate) : 0.0f;
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  std::string problem;
  if (_decoding.valid()) {
    problem = _decoding.get();
  } else if (!_decoded) {
    problem = Decode();
  }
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
  if (_decoded || _decoding.valid()) return;
  _decoding = std::async(std::launch::async, [this] { return Decode(); });
}

std::string AudioClip::Decode() const {
  SoundFile sound(_file);
  if (!sound.handle || sound.info.channels != _channels) {
    return fmt::format("cannot decode the sound: {}", sf_strerror(sound.handle));
  }
  std::vector<std::int16_t> samples(static_cast<std::size_t>(_frames) *
                                    static_cast<std::size_t>(_channels));
  const sf_count_t read = sf_readf_short(sound.handle, samples.data(), _frames);
  std::string problem;
  if (read < _frames) {
    // What could be read plays; the rest is silence rather than noise.
    problem = fmt::format("only {} of {} frames could be decoded", read, _frames);
    std::fill(samples.begin() + std::max<sf_count_t>(read, 0) * _channels, samples.end(),
              std::int16_t{0});
  }
  _samples = std::move(samples);
  return problem;
}

void RegisterAudioClipFormats(Registry& registry) {
  registry.RegisterFileAssetFormat(".ogg", LoadClip);
  registry.RegisterFileAssetFormat(".wav", LoadClip);
}

}  // namespace platform
