#pragma once

#include <span>
#include <vector>

namespace tools::sound {

// Levels in dB relative to full scale (1.0): 0 dBFS is the loudest sample a file can hold.
// Silence gives SILENCE_DB rather than minus infinity, so that reports stay plain numbers.
inline constexpr double SILENCE_DB = -120;

double PeakDb(std::span<const float> samples);
double RmsDb(std::span<const float> samples);
double DbToGain(double db);

// Scales every sample so that the loudest one sits at `peakDb` (at most 0: full scale is never
// reached). Silence stays silence.
void NormaliseToPeak(std::span<float> samples, double peakDb);

// What every effect gets before normalising: the offset that an asymmetric wave leaves is
// filtered out (a high-pass at 20 Hz), and the first and last few milliseconds fade so that the
// sound starts and ends exactly at zero, with no click where the player starts or cuts it.
void RemoveDcAndFadeEdges(std::vector<float>& samples, int sampleRate, double fadeSeconds = 0.003);

}  // namespace tools::sound
