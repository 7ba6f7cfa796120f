// OGG Vorbis and WAV through libsndfile, the native builds' decoder.
#if SLIMELINE_HAVE_SNDFILE

#include <sndfile.h>

#include "platform/audio/sound_decoder.h"

namespace platform::sndfile {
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

}  // namespace

bool ReadHeader(const std::filesystem::path& file, SoundHeader& header, std::string& error) {
  const SoundFile sound(file);
  if (!sound.handle) {
    error = sf_strerror(nullptr);
    return false;
  }
  header = {sound.info.channels, sound.info.samplerate, sound.info.frames};
  return true;
}

std::int64_t Decode(const std::filesystem::path& file, const SoundHeader& header,
                    std::vector<std::int16_t>& samples, std::string& error) {
  const SoundFile sound(file);
  if (!sound.handle || sound.info.channels != header.channels) {
    error = sf_strerror(sound.handle);
    return -1;
  }
  const sf_count_t read = sf_readf_short(sound.handle, samples.data(), header.frames);
  return read < 0 ? 0 : read;
}

}  // namespace platform::sndfile

#endif
