// OGG Vorbis through stb_vorbis: the browser's decoder, and natively a second one that the tests
// hold against libsndfile.
#define STB_VORBIS_HEADER_ONLY
#include <fmt/format.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <climits>

#include "platform/audio/sound_decoder.h"

namespace platform::vorbis {
namespace {

// Closes the stream on every way out of the readers below. `status` must stay declared before
// `handle`: members are initialised in that order, so declared later its `= 0` would wipe the code
// the open call had just stored.
struct VorbisFile {
  int status = 0;
  stb_vorbis* handle = nullptr;
  explicit VorbisFile(const std::filesystem::path& file)
      : handle(stb_vorbis_open_filename(file.c_str(), &status, nullptr)) {}
  ~VorbisFile() {
    if (handle) stb_vorbis_close(handle);
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;
};

// Several codes share one text, and codes without a text of their own are given by number, so a
// failed open still leaves something to search for.
std::string Reason(int status) {
  switch (status) {
    case VORBIS_file_open_failure:
      return "the file cannot be opened";
    case VORBIS_outofmem:
      return "out of memory";
    case VORBIS_unexpected_eof:
      return "the file ends too early";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
    case VORBIS_invalid_stream_structure_version:
      return "not an OGG stream";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_bad_packet_type:
      return "not a Vorbis stream, or a damaged one";
    case VORBIS_feature_not_supported:
      return "a Vorbis feature this decoder lacks (floor 0)";
    default:
      return fmt::format("stb_vorbis error {}", status);
  }
}

}  // namespace

bool ReadHeader(const std::filesystem::path& file, SoundHeader& header, std::string& error) {
  const VorbisFile sound(file);
  if (!sound.handle) {
    error = Reason(sound.status);
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(sound.handle);
  // The stream length counts samples per channel, which is what a frame is, so it needs no
  // division by the channels.
  header = {info.channels, static_cast<int>(info.sample_rate),
            static_cast<std::int64_t>(stb_vorbis_stream_length_in_samples(sound.handle))};
  return true;
}

std::int64_t Decode(const std::filesystem::path& file, const SoundHeader& header,
                    std::vector<std::int16_t>& samples, std::string& error) {
  const VorbisFile sound(file);
  if (!sound.handle) {
    error = Reason(sound.status);
    return -1;
  }
  // The buffer was laid out for `header.channels`, so another count would break the interleaving.
  // Passing this check also means the divisor below is not zero.
  if (stb_vorbis_get_info(sound.handle).channels != header.channels) {
    error = "the sound's channels changed since it was loaded";
    return -1;
  }
  const std::size_t channels = static_cast<std::size_t>(header.channels);
  std::size_t done = 0;  // frames
  // The buffer's size sets the limit here, not `header.frames`, so the caller must size `samples`
  // first; an empty one decodes nothing and returns 0.
  const std::size_t wanted = samples.size() / channels;
  while (done < wanted) {
    // The decoder takes its room as an int counting single samples, not frames, hence the cap and
    // the loop for long sounds.
    const std::size_t room = std::min<std::size_t>((wanted - done) * channels, INT_MAX);
    const int got = stb_vorbis_get_samples_short_interleaved(
        sound.handle, header.channels, samples.data() + done * channels, static_cast<int>(room));
    // Nothing more to decode: the rest of the buffer keeps what the caller put there.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace platform::vorbis
