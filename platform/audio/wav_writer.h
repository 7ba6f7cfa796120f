#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace platform {

// Writes 16-bit stereo WAV, sample by sample as it is mixed. The header is made complete when it
// is closed (or destroyed); out-of-range samples are clipped, never wrapped.
class WavWriter {
 public:
  // nullptr (and `error`) when the file cannot be made.
  static std::unique_ptr<WavWriter> Create(const std::filesystem::path& file, int sampleRate,
                                           std::string& error);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Interleaved left, right.
  void Write(std::span<const float> stereo);
  std::int64_t FramesWritten() const { return _frames; }

 private:
  explicit WavWriter(void* file) : _file(file) {}
  void* _file;  // SNDFILE*
  std::int64_t _frames = 0;
};

}  // namespace platform
