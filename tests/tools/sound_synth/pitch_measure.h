#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace tools::sound::test {

// Frequency of `samples` between `fromSeconds` and `toSeconds`, from the upward zero crossings
// (interpolated between samples): whole periods between the first and the last crossing.
inline double ZeroCrossingHz(const std::vector<float>& samples, int sampleRate, double fromSeconds,
                             double toSeconds) {
  const auto from = static_cast<std::size_t>(fromSeconds * sampleRate);
  const auto to = std::min(samples.size(), static_cast<std::size_t>(toSeconds * sampleRate));
  double first = -1;
  double last = -1;
  int periods = -1;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      last = at;
      ++periods;
    }
  }
  if (periods < 1) return 0;
  return periods * sampleRate / (last - first);
}

}  // namespace tools::sound::test
