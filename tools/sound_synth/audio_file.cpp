/*
 * Reads sound files into interleaved float samples and writes them as Ogg Vorbis through
 * libsndfile. A write goes to a temporary file beside the target, which takes the target's name
 * only when the decoded sound differs from what is there. Failures come back as a return value
 * plus a text in `error`.
 */
#include "tools/sound_synth/audio_file.h"

#include <fmt/format.h>
#include <sndfile.h>

#include <system_error>

namespace tools::sound {
namespace {

bool WriteOgg(const std::filesystem::path& path, const AudioData& audio, double quality,
              std::string& error) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = fmt::format("{}: cannot be written ({})", path.string(), sf_strerror(nullptr));
    return false;
  }
  // The encoder takes its quality only before the first samples are written, so this call stays
  // ahead of sf_writef_float.
  sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  const auto frames = static_cast<sf_count_t>(audio.Frames());
  const sf_count_t written = sf_writef_float(file, audio.samples.data(), frames);
  // Closing flushes the last encoded data, so a full frame count alone does not prove that the
  // file is complete.
  const int closed = sf_close(file);
  if (written != frames || closed != 0) {
    error = fmt::format("{}: writing failed ({} of {} frames)", path.string(), written, frames);
    return false;
  }
  return true;
}

}  // namespace

std::optional<AudioData> ReadAudio(const std::filesystem::path& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    error = fmt::format("{}: cannot be read as sound ({})", path.string(), sf_strerror(nullptr));
    return std::nullopt;
  }
  AudioData audio{.sampleRate = info.samplerate, .channels = info.channels, .samples = {}};
  audio.samples.resize(static_cast<std::size_t>(info.frames) *
                       static_cast<std::size_t>(info.channels));
  const sf_count_t read = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  // A short read is an error, because the rest of the buffer would still hold the zeros from
  // resize and pass for silence.
  if (read != info.frames) {
    error =
        fmt::format("{}: decoding stopped after {} of {} frames", path.string(), read, info.frames);
    return std::nullopt;
  }
  return audio;
}

WriteResult WriteOggIfChanged(const std::filesystem::path& path, const AudioData& audio,
                              double quality, std::string& error) {
  // The temporary file shares the target's folder, so the rename stays within one file system.
  std::filesystem::path fresh = path;
  fresh += ".new";
  if (!WriteOgg(fresh, audio, quality, error)) return WriteResult::Failed;
  std::error_code ignored;
  if (std::filesystem::exists(path)) {
    std::string unused;
    // An old file that cannot be decoded is no failure: `before` stays empty and the new file
    // replaces it.
    const std::optional<AudioData> before = ReadAudio(path, unused);
    // The new file is decoded too, since Vorbis is lossy and `audio` itself would not equal what
    // the old file decodes to.
    const std::optional<AudioData> after = ReadAudio(fresh, error);
    if (!after) {
      std::filesystem::remove(fresh, ignored);
      return WriteResult::Failed;
    }
    if (before && before->sampleRate == after->sampleRate && before->channels == after->channels &&
        before->samples == after->samples) {
      std::filesystem::remove(fresh, ignored);
      return WriteResult::Unchanged;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(fresh, path, renamed);
  if (renamed) {
    error = fmt::format("{}: cannot be replaced ({})", path.string(), renamed.message());
    std::filesystem::remove(fresh, ignored);
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

}  // namespace tools::sound
