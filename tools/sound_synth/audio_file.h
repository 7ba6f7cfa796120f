#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tools::sound {

// Decoded samples, interleaved by channel.
struct AudioData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

// Any file libsndfile reads; nullopt and `error` when it cannot.
std::optional<AudioData> ReadAudio(const std::filesystem::path& path, std::string& error);

enum class WriteResult { Written, Unchanged, Failed };

// Encodes `audio` as Ogg Vorbis at `quality` (0 smallest, 1 best) into `path`. libsndfile gives
// each Ogg stream a random serial number, so the same samples never encode to the same bytes:
// when the file there already decodes to exactly the samples the new one decodes to, it is left
// alone, and making the sounds again changes nothing in git.
WriteResult WriteOggIfChanged(const std::filesystem::path& path, const AudioData& audio,
                              double quality, std::string& error);

}  // namespace tools::sound
