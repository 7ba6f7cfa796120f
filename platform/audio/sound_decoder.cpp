/*
 * Sends header reads and sample decoding to libsndfile or stb_vorbis, whichever the caller's
 * SoundDecoder names. Both entry points ask HasSoundDecoder first, so a decoder this build lacks
 * gives an error text instead of a call. ReadSoundHeader comes first in a clip's life; DecodeSound
 * then relies on the header's channel and frame counts to size its output.
 */
#include "platform/audio/sound_decoder.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace sndfile {
// Both namespaces offer the same two signatures, which lets the functions below choose between
// them with one conditional. A definition must match its declaration here exactly, or the build
// will not link.
bool ReadHeader(const std::filesystem::path& file, SoundHeader& header, std::string& error);
std::int64_t Decode(const std::filesystem::path& file, const SoundHeader& header,
                    std::vector<std::int16_t>& samples, std::string& error);
}  // namespace sndfile

namespace vorbis {
bool ReadHeader(const std::filesystem::path& file, SoundHeader& header, std::string& error);
std::int64_t Decode(const std::filesystem::path& file, const SoundHeader& header,
                    std::vector<std::int16_t>& samples, std::string& error);
}  // namespace vorbis

SoundDecoder ClipDecoder() {
#if SLIMELINE_HAVE_SNDFILE
  return SoundDecoder::LIBSNDFILE;
#else
  return SoundDecoder::STB_VORBIS;
#endif
}

bool HasSoundDecoder(SoundDecoder decoder) {
#if SLIMELINE_HAVE_SNDFILE
  (void)decoder;
  // A build with libsndfile accepts both decoders, so stb_vorbis can still be asked for there.
  return true;
#else
  return decoder == SoundDecoder::STB_VORBIS;
#endif
}

const char* SoundFormatsOf(SoundDecoder decoder) {
  return decoder == SoundDecoder::LIBSNDFILE ? "OGG Vorbis or WAV" : "OGG Vorbis";
}

bool ReadSoundHeader(SoundDecoder decoder, const std::filesystem::path& file, SoundHeader& header,
                     std::string& error) {
  // Clears what an earlier read left, even when the decoder turns out to be absent.
  header = {};
  if (!HasSoundDecoder(decoder)) {
    error = "this build has no libsndfile";
    return false;
  }
  return decoder == SoundDecoder::LIBSNDFILE ? sndfile::ReadHeader(file, header, error)
                                             : vorbis::ReadHeader(file, header, error);
}

std::int64_t DecodeSound(SoundDecoder decoder, const std::filesystem::path& file,
                         const SoundHeader& header, std::vector<std::int16_t>& samples,
                         std::string& error) {
  if (!HasSoundDecoder(decoder)) {
    error = "this build has no libsndfile";
    return -1;
  }
  // Sized in full and zeroed before decoding, so frames that the decoder does not reach stay
  // silent: 1000 stereo frames give 2000 zeros. Negative counts become 0, as a cast to size_t
  // would make them huge.
  samples.assign(static_cast<std::size_t>(std::max<std::int64_t>(header.frames, 0)) *
                     static_cast<std::size_t>(std::max(header.channels, 0)),
                 std::int16_t{0});
  return decoder == SoundDecoder::LIBSNDFILE ? sndfile::Decode(file, header, samples, error)
                                             : vorbis::Decode(file, header, samples, error);
}

#if !SLIMELINE_HAVE_SNDFILE
// Never reached (HasSoundDecoder says no first); here so that the build links without it.
bool sndfile::ReadHeader(const std::filesystem::path&, SoundHeader&, std::string& error) {
  error = "this build has no libsndfile";
  return false;
}
std::int64_t sndfile::Decode(const std::filesystem::path&, const SoundHeader&,
                             std::vector<std::int16_t>&, std::string& error) {
  error = "this build has no libsndfile";
  return -1;
}
#endif

}  // namespace platform
