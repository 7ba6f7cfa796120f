#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The ways this game can turn a sound file into samples. libsndfile reads OGG Vorbis and WAV;
// stb_vorbis reads OGG Vorbis only, and is what the browser build uses, having no libsndfile.
enum class SoundDecoder { LIBSNDFILE, STB_VORBIS };

// What the build's clips are decoded with.
SoundDecoder ClipDecoder();
// Whether this build has `decoder` at all (stb_vorbis always; libsndfile natively).
bool HasSoundDecoder(SoundDecoder decoder);
// The files `decoder` reads, for messages: "OGG Vorbis or WAV".
const char* SoundFormatsOf(SoundDecoder decoder);

// A sound file's header.
struct SoundHeader {
  int channels = 0;
  int sampleRate = 0;
  std::int64_t frames = 0;
};

// Reads `file`'s header; false, with what is wrong in `error`, when it is no sound `decoder`
// reads.
bool ReadSoundHeader(SoundDecoder decoder, const std::filesystem::path& file, SoundHeader& header,
                     std::string& error);

// Decodes the first `header.frames` frames of `file` into `samples` (16-bit, interleaved; sized
// frames × channels, what could not be decoded left silent). The frames that were decoded, or
// -1 with the reason in `error` when the file cannot be opened or is not what `header` says.
std::int64_t DecodeSound(SoundDecoder decoder, const std::filesystem::path& file,
                         const SoundHeader& header, std::vector<std::int16_t>& samples,
                         std::string& error);

}  // namespace platform
