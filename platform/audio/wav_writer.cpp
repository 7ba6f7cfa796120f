/*
 * Streams interleaved stereo floats into a 16-bit WAV file through libsndfile; a build without it
 * reports an error and makes no writer. Create opens the file and passes the handle to the new
 * object, Write appends to it and counts frames, and the destructor closes it.
 */
#include "platform/audio/wav_writer.h"

#if SLIMELINE_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace platform {

#if !SLIMELINE_HAVE_SNDFILE

// Only a build with libsndfile writes sound files (the browser's has none, nor a loopback mixer
// to write from).
std::unique_ptr<WavWriter> WavWriter::Create(const std::filesystem::path& /*file*/,
                                             int /*sampleRate*/, std::string& error) {
  error = "writing sound files needs libsndfile, which this build lacks";
  return nullptr;
}
WavWriter::~WavWriter() { (void)_file; }
void WavWriter::Write(std::span<const float> /*stereo*/) {}

#else

std::unique_ptr<WavWriter> WavWriter::Create(const std::filesystem::path& file, int sampleRate,
                                             std::string& error) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!handle) {
    error = std::string(sf_strerror(nullptr));
    return nullptr;
  }
  // Without clipping, a float beyond ±1 could wrap round to the opposite sign when converted to 16
  // bits.
  sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::unique_ptr<WavWriter>(new WavWriter(handle));
}

WavWriter::~WavWriter() { sf_close(static_cast<SNDFILE*>(_file)); }

void WavWriter::Write(std::span<const float> stereo) {
  // Two floats make a frame, so 960 floats are 480 frames.
  const auto frames = static_cast<sf_count_t>(stereo.size() / 2);
  _frames += sf_writef_float(static_cast<SNDFILE*>(_file), stereo.data(), frames);
}

#endif

}  // namespace platform
