#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/sound_decoder.h"
#include "platform/data/asset.h"

namespace platform {

class Registry;

// A sound loaded from the content folder: an OGG Vorbis or (with libsndfile) WAV file, named with
// its extension
// ("sounds/effects/jump_1.ogg"). Loading reads only the file's header; the samples are decoded
// the first time a device needs them, so a run without sound never decodes anything.
class AudioClip final : public Asset {
 public:
  static constexpr int MAX_CHANNELS = 2;
  static constexpr double MAX_SECONDS = 600.0;

  // A clip of samples made in memory (tests, benchmarks); interleaved when stereo.
  AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate);
  // A clip whose samples are decoded from `file` on first use.
  AudioClip(std::filesystem::path file, int channels, int sampleRate, std::int64_t frames,
            SoundDecoder decoder = ClipDecoder());

  int Channels() const { return _channels; }
  int SampleRate() const { return _sampleRate; }
  std::int64_t Frames() const { return _frames; }
  // Seconds at pitch 1.
  float Length() const;

  // The samples, interleaved, decoded on the first call (or waited for, when a background decode
  // is under way); empty when the file cannot be decoded (said once in the log).
  const std::vector<std::int16_t>& Samples() const;
  // Whether Samples() would return at once.
  bool Decoded() const;
  // Starts decoding on a worker thread, unless it has begun or is done. Main thread only.
  void DecodeInBackground() const;

 private:
  // Fills _samples; returns what went wrong, for the main thread to log.
  std::string Decode() const;

  std::filesystem::path _file;
  int _channels = 1;
  int _sampleRate = 44100;
  std::int64_t _frames = 0;
  SoundDecoder _decoder = SoundDecoder::LIBSNDFILE;
  mutable std::vector<std::int16_t> _samples;
  mutable bool _decoded = false;
  mutable std::future<std::string> _decoding;  // a background decode's problem, if any
};

// Lets the asset store load ".ogg" (and, with libsndfile, ".wav") files as clips, decoded by
// `decoder`.
void RegisterAudioClipFormats(Registry& registry, SoundDecoder decoder = ClipDecoder());

}  // namespace platform
