/*
 * Measures and adjusts sample levels, converting between linear gain and decibels. Samples are
 * treated as one flat run, so interleaved channels are measured and scaled together.
 * RemoveDcAndFadeEdges changes the peak and therefore has to run before NormaliseToPeak.
 */
#include "tools/sound_synth/loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::sound {
namespace {

// Amplitude decibels: 1 gives 0 and 0.5 about -6.02. Zero is caught before the logarithm.
double ToDb(double gain) {
  return gain > 0 ? std::max(SILENCE_DB, 20 * std::log10(gain)) : SILENCE_DB;
}

}  // namespace

double PeakDb(std::span<const float> samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return ToDb(peak);
}

double RmsDb(std::span<const float> samples) {
  if (samples.empty()) return SILENCE_DB;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return ToDb(std::sqrt(sum / static_cast<double>(samples.size())));
}

double DbToGain(double db) { return std::pow(10.0, db / 20); }

void NormaliseToPeak(std::span<float> samples, double peakDb) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  if (peak == 0) return;
  // The target is capped at -0.1 dB. With a peak of 0.25 and -6 dB asked for, the gain is 0.501 /
  // 0.25, about 2.
  const double gain = DbToGain(std::min(peakDb, -0.1)) / peak;
  for (float& s : samples) s = static_cast<float>(s * gain);
}

void RemoveDcAndFadeEdges(std::vector<float>& samples, int sampleRate, double fadeSeconds) {
  // Close to 1 for usual rates: about 0.99715 at 44100 Hz.
  const double pole = 1 - 2 * std::numbers::pi * 20 / sampleRate;
  double lastIn = 0;
  double lastOut = 0;
  for (float& s : samples) {
    const double out = s - lastIn + pole * lastOut;
    lastIn = s;
    lastOut = out;
    s = static_cast<float>(out);
  }
  // Half the length at most, so the two fades never overlap; 0.003 s at 44100 Hz is 132 samples.
  const std::size_t fade =
      std::min(samples.size() / 2, static_cast<std::size_t>(fadeSeconds * sampleRate));
  for (std::size_t i = 0; i < fade; ++i) {
    // Half a cosine from 0 at the outermost sample up to 1 where the fade ends.
    const double gain =
        0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade));
    samples[i] = static_cast<float>(samples[i] * gain);
    samples[samples.size() - 1 - i] = static_cast<float>(samples[samples.size() - 1 - i] * gain);
  }
}

}  // namespace tools::sound
