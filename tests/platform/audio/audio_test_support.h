/*
 * Makes sounds of known pitch and level, in memory or on disk, steps a scene and measures what the
 * mixer returns. FrameAndRender hands back interleaved stereo floats, left first, which is the
 * layout Measure reads. Clips and files are made at RATE, the loopback mixer's own rate.
 */
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"

namespace platform::test {

inline constexpr double FRAME = 1.0 / 60.0;
inline constexpr int RATE = AudioSystem::LOOPBACK_RATE;
// Frames of sound in one game frame at 60 fps.
inline constexpr std::size_t FRAME_SAMPLES = RATE / 60;

// A mono sine clip at half of full scale.
inline std::unique_ptr<AudioClip> SineClip(float seconds, float hz = 440.0f, float level = 0.5f) {
  // The cast drops a fraction of a sample. `level` must stay within 1, or the samples leave the
  // 16-bit range.
  const auto frames = static_cast<std::size_t>(seconds * RATE);
  std::vector<std::int16_t> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(level * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / RATE)));
  }
  return std::make_unique<AudioClip>(std::move(samples), 1, RATE);
}

// A sound file of a sine at `level` of full scale, `channels` alike, in `format`.
inline void WriteSound(const std::filesystem::path& file, int channels, int frames,
                       int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, float hz = 440.0f,
                       float level = 0.25f) {
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = RATE;
  info.channels = channels;
  info.format = format;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  // A fatal assertion returns from this function only, so the caller runs on after a failed open.
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Whole division gives all channels of a frame the same time: in stereo, samples 6 and 7 are
    // both frame 3.
    const auto frame = static_cast<double>(i / static_cast<std::size_t>(channels));
    samples[i] = level * static_cast<float>(std::sin(2.0 * M_PI * hz * frame / RATE));
  }
  sf_writef_float(out, samples.data(), frames);
  sf_close(out);
}

struct Loudness {
  double left = 0.0;  // RMS
  double right = 0.0;
  double peak = 0.0;
  // Averages the powers, not the levels: 0.2 on the left and silence on the right give 0.14, not
  // 0.1.
  double Both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

inline Loudness Measure(std::span<const float> stereo) {
  Loudness out;
  double l = 0.0, r = 0.0;
  // An odd last sample is left out, and an empty span leaves every value at zero.
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    l += stereo[2 * i] * stereo[2 * i];
    r += stereo[2 * i + 1] * stereo[2 * i + 1];
    out.peak = std::max({out.peak, std::abs(static_cast<double>(stereo[2 * i])),
                         std::abs(static_cast<double>(stereo[2 * i + 1]))});
  }
  if (frames > 0) {
    out.left = std::sqrt(l / static_cast<double>(frames));
    out.right = std::sqrt(r / static_cast<double>(frames));
  }
  return out;
}

// Runs one game frame, then mixes that frame's sound.
inline std::vector<float> FrameAndRender(Scene& scene, std::size_t frames = FRAME_SAMPLES) {
  scene.Frame(FRAME);
  // Two floats a frame. A larger `frames` mixes more sound, but the game still advances by one
  // FRAME.
  std::vector<float> out(frames * 2);
  scene.System<AudioSystem>().Render(out);
  return out;
}

}  // namespace platform::test
