/*
 * Checks the level functions on sine tones, whose peak, RMS and offset can be worked out by hand.
 * Tone makes the input, one function changes it in place, and PeakDb or RmsDb measures the result,
 * so the measuring functions are themselves checked against known values in the Levels test.
 */
#include "tools/sound_synth/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "tests/support/named_cases.h"

namespace tools::sound {
namespace {

using named_cases::PrintTo;

std::vector<float> Tone(double hz, double seconds, double amplitude, double offset = 0) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 44100));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(
        offset + amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100));
  }
  return samples;
}

// expectedDb parts from targetDb only where the ceiling takes over: asked for 0 dB, the peak ends
// at -0.1 dB, about 0.989 of full scale.
struct PeakCase {
  const char* name;
  double amplitude;
  double targetDb;
  double expectedDb;
};

class Normalise : public testing::TestWithParam<PeakCase> {};

TEST_P(Normalise, PutsThePeakAtTheTarget) {
  const PeakCase& c = GetParam();
  std::vector<float> samples = Tone(440, 0.5, c.amplitude);
  NormaliseToPeak(samples, c.targetDb);
  EXPECT_NEAR(PeakDb(samples), c.expectedDb, 0.01);
  for (float s : samples) ASSERT_LT(std::abs(s), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Targets, Normalise,
                         testing::Values(PeakCase{"QuietEffectUpToMinus6", 0.05, -6, -6},
                                         PeakCase{"LoudTrackDownToMinus12", 0.9, -12, -12},
                                         PeakCase{"ClippingInputDownToMinus6", 3.0, -6, -6},
                                         // Full scale is never reached, whatever is asked.
                                         PeakCase{"FullScaleAskedStaysBelow", 0.5, 0, -0.1}),
                         named_cases::CaseName{});

TEST(Normalise, LeavesSilenceSilent) {
  std::vector<float> silence(100, 0.0f);
  NormaliseToPeak(silence, -6);
  for (float s : silence) EXPECT_EQ(s, 0.0f);
  // Zero has no finite level in decibels, so both measures must answer with the floor constant.
  EXPECT_EQ(PeakDb(silence), SILENCE_DB);
  EXPECT_EQ(RmsDb(silence), SILENCE_DB);
}

TEST(Levels, SineRmsIsThreeDbUnderItsPeak) {
  // At 441 Hz a period is exactly 100 samples, so the crest falls on a sample and the RMS covers
  // whole periods. A peak of 0.5 is -6.02 dB, and dividing by the square root of 2 takes off
  // another 3.01.
  const std::vector<float> samples = Tone(441, 1.0, 0.5);
  EXPECT_NEAR(PeakDb(samples), -6.02, 0.01);
  EXPECT_NEAR(RmsDb(samples), -9.03, 0.01);
}

TEST(Edges, StartAndEndExactlyAtZeroWithTheOffsetRemoved) {
  // A tone that is cut off mid-wave and sits on an offset: the worst case for clicks.
  std::vector<float> samples = Tone(300, 0.3, 0.4, 0.2);
  RemoveDcAndFadeEdges(samples, 44100);
  EXPECT_EQ(samples.front(), 0.0f);
  EXPECT_EQ(samples.back(), 0.0f);
  // Past the high-pass's settling time the offset is gone.
  const auto settled = static_cast<std::ptrdiff_t>(0.1 * 44100);
  // The 0.2 s left hold about 60 periods of 300 Hz, so the tone averages out and the mean shows
  // only the offset.
  const double mean = std::accumulate(samples.begin() + settled, samples.end(), 0.0) /
                      static_cast<double>(samples.size() - static_cast<std::size_t>(settled));
  EXPECT_NEAR(mean, 0, 0.01);
  // The fade is short: 10 ms in, the tone is at full strength again.
  EXPECT_GT(PeakDb({samples.data() + 441, 441}), -9.0);
}

}  // namespace
}  // namespace tools::sound
