/*
 * Checks the synthesiser by measuring what it renders: pitch from zero crossings, loudness in
 * decibels, and shape from peaks in short windows. The helper functions for slide and envelope are
 * checked directly against worked numbers, and the rendered samples are then held against the same
 * curves. Most voices start as PlainSine and change one property, so a failure points at that
 * property. The tolerances cover what measuring over a short window costs.
 */
#include "tools/sound_synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/named_cases.h"
#include "tests/tools/sound_synth/pitch_measure.h"
#include "tools/sound_synth/loudness.h"

namespace tools::sound {
namespace {

using named_cases::PrintTo;
using test::ZeroCrossingHz;

constexpr int RATE = 44100;

// Sustain at 1 and edges of 5 ms keep the level at full strength everywhere else, so measurements
// away from the ends see only the property under test. Equal start and end pitches give a held
// tone.
Voice PlainSine(double startHz, double endHz, double seconds, double curve = 1) {
  Voice voice;
  voice.wave = Wave::Sine;
  voice.duration = seconds;
  voice.pitch = {.startHz = startHz, .endHz = endHz, .curve = curve};
  voice.envelope = {.attack = 0.005, .decay = 0, .sustain = 1, .release = 0.005};
  return voice;
}

struct SlideCase {
  const char* name;
  double startHz;
  double endHz;
  double curve;
};

class PitchSlide : public testing::TestWithParam<SlideCase> {};

// The pitch heard at each moment is the one the slide gives there: measured at the start, the
// middle and the end of a one-second glide.
TEST_P(PitchSlide, MeasuredPitchFollowsTheSlide) {
  const SlideCase& c = GetParam();
  const Voice voice = PlainSine(c.startHz, c.endHz, 1.0, c.curve);
  const std::vector<float> samples = RenderVoice(voice, RATE, 1);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(RATE));
  // The window is 40 ms wide and stays clear of the 5 ms edges. It holds only about 8 periods at
  // 200 Hz, and a gliding pitch moves while it is measured, hence the 3 % tolerance.
  for (const double at : {0.05, 0.5, 0.95}) {
    // SlideFrequency takes progress from 0 to 1, not seconds; the two agree here because the voice
    // lasts exactly one second.
    const double expected = SlideFrequency(voice.pitch, at);
    EXPECT_NEAR(ZeroCrossingHz(samples, RATE, at - 0.02, at + 0.02), expected, expected * 0.03)
        << "at " << at << " s";
  }
  EXPECT_NEAR(SlideFrequency(voice.pitch, 0), c.startHz, 1e-9);
  EXPECT_NEAR(SlideFrequency(voice.pitch, 1), c.endHz, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Slides, PitchSlide,
                         testing::Values(SlideCase{"Rising", 220, 880, 1},
                                         SlideCase{"Falling", 900, 300, 1},
                                         SlideCase{"SlowThenFast", 200, 800, 3},
                                         SlideCase{"FastThenSlow", 800, 200, 0.4},
                                         SlideCase{"Held", 440, 440, 1}),
                         named_cases::CaseName{});

TEST(PitchSlide, EvenCurveCrossesTheGeometricMiddleHalfway) {
  // Equal steps in time are equal musical intervals: 400 is one octave above 200 and one below
  // 800. A slide linear in hertz would give 500.
  EXPECT_NEAR(SlideFrequency({.startHz = 200, .endHz = 800, .curve = 1}, 0.5), 400, 1e-9);
  EXPECT_LT(SlideFrequency({.startHz = 200, .endHz = 800, .curve = 3}, 0.5), 300);
}

TEST(Vibrato, SwingsThePitchByItsDepth) {
  Voice voice = PlainSine(600, 600, 1.0);
  // The depth is a fraction of the pitch: 600 Hz with 0.1 swings between 540 and 660.
  voice.vibrato = {.rateHz = 2, .depth = 0.1};
  const std::vector<float> samples = RenderVoice(voice, RATE, 1);
  // Rate 2 Hz: highest a quarter period in (0.125 s), lowest at three quarters (0.375 s).
  EXPECT_NEAR(ZeroCrossingHz(samples, RATE, 0.105, 0.145), 660, 10);
  EXPECT_NEAR(ZeroCrossingHz(samples, RATE, 0.355, 0.395), 540, 10);
}

struct EnvelopeCase {
  const char* name;
  double t;
  double level;
};

class EnvelopeShape : public testing::TestWithParam<EnvelopeCase> {};

// attack 0.1, decay 0.2 to sustain 0.5, release 0.3 of a one-second voice.
TEST_P(EnvelopeShape, LevelAtTime) {
  const Envelope envelope{.attack = 0.1, .decay = 0.2, .sustain = 0.5, .release = 0.3};
  EXPECT_NEAR(EnvelopeLevel(envelope, 1.0, GetParam().t), GetParam().level, 1e-9);
}

// Attack is a straight line, while decay and release follow the square of the part still to go.
// Halfway through the decay that is 0.5 + 0.5 * 0.25 = 0.625, where a straight line would give
// 0.75; halfway through the release it is 0.5 * 0.25 = 0.125.
INSTANTIATE_TEST_SUITE_P(Envelope, EnvelopeShape,
                         testing::Values(EnvelopeCase{"SilentAtStart", 0, 0},
                                         EnvelopeCase{"HalfwayUpTheAttack", 0.05, 0.5},
                                         EnvelopeCase{"PeakAtEndOfAttack", 0.1, 1},
                                         EnvelopeCase{"DecayFallsFastFirst", 0.2, 0.625},
                                         EnvelopeCase{"SustainAfterDecay", 0.4, 0.5},
                                         EnvelopeCase{"SustainUntilRelease", 0.7, 0.5},
                                         EnvelopeCase{"ReleaseHalfway", 0.85, 0.125},
                                         EnvelopeCase{"SilentAtEnd", 1.0, 0},
                                         EnvelopeCase{"SilentAfterEnd", 1.2, 0}),
                         named_cases::CaseName{});

TEST(Envelope, ReleaseBeforeTheAttackEndsFallsFromWhereItIs) {
  // A voice shorter than attack + release: the release starts at 0.05 s, mid-attack (level 0.5).
  const Envelope envelope{.attack = 0.1, .decay = 0, .sustain = 1, .release = 0.05};
  EXPECT_NEAR(EnvelopeLevel(envelope, 0.1, 0.05), 0.5, 1e-9);
  // Halfway through the release, a quarter of the 0.5 it started from is left. Falling from the
  // full sustain level instead would make the sound jump up at 0.05 s.
  EXPECT_NEAR(EnvelopeLevel(envelope, 0.1, 0.075), 0.125, 1e-9);
}

TEST(RenderVoice, RenderedAmplitudeFollowsTheEnvelope) {
  Voice voice = PlainSine(1000, 1000, 1.0);
  voice.envelope = {.attack = 0.1, .decay = 0.2, .sustain = 0.5, .release = 0.3};
  const std::vector<float> samples = RenderVoice(voice, RATE, 1);
  // The window of 2 ms spans two periods of the 1000 Hz tone, so it is sure to contain a crest,
  // yet is short enough that the envelope hardly moves within it.
  auto peakAround = [&](double t) {
    const auto from = static_cast<std::size_t>((t - 0.001) * RATE);
    const auto to = static_cast<std::size_t>((t + 0.001) * RATE);
    float peak = 0;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
  };
  EXPECT_NEAR(peakAround(0.1), 1.0, 0.03);
  EXPECT_NEAR(peakAround(0.5), 0.5, 0.02);
  EXPECT_NEAR(peakAround(0.85), 0.125, 0.02);
  EXPECT_EQ(samples.front(), 0.0f);
  // The last sample lies one step before the end of the voice, so its level is close to zero but
  // need not be exactly zero.
  EXPECT_LT(std::abs(samples.back()), 1e-3f);
}

TEST(LowPass, DampsWhatLiesAboveTheCutoff) {
  Voice voice = PlainSine(4000, 4000, 0.5);
  // The same tone without a filter is the reference, so its own level cancels out and only the
  // filter's effect is left.
  const double open = RmsDb(RenderVoice(voice, RATE, 1));
  voice.filter = LowPass{.cutoffStartHz = 500, .cutoffEndHz = 500, .resonance = 0, .curve = 1};
  const double closed = RmsDb(RenderVoice(voice, RATE, 1));
  // A two-pole slope: 3 octaves above the cutoff is about 36 dB down.
  EXPECT_LT(closed, open - 30);
}

TEST(LowPass, ResonancePeaksAtTheCutoff) {
  Voice voice = PlainSine(1000, 1000, 0.5);
  voice.filter = LowPass{.cutoffStartHz = 1000, .cutoffEndHz = 1000, .resonance = 0.9, .curve = 1};
  // The tone sits right on the cutoff, where resonance boosts most; 10 dB is a little over three
  // times the amplitude.
  EXPECT_GT(RmsDb(RenderVoice(voice, RATE, 1)),
            RmsDb(RenderVoice(PlainSine(1000, 1000, 0.5), RATE, 1)) + 10);
}

TEST(RenderSound, VoicesStartAtTheirDelay) {
  Sound sound;
  sound.voices.push_back(PlainSine(500, 500, 0.1));
  Voice late = PlainSine(500, 500, 0.1);
  late.delay = 0.2;
  sound.voices.push_back(late);
  const std::vector<float> samples = RenderSound(sound, RATE);
  // The length reaches to the end of the latest voice: 0.2 s of delay plus 0.1 s of sound.
  EXPECT_EQ(samples.size(), static_cast<std::size_t>(0.3 * RATE));
  const auto gapFrom = static_cast<std::size_t>(0.1 * RATE);
  const auto gapTo = static_cast<std::size_t>(0.2 * RATE);
  for (std::size_t i = gapFrom; i < gapTo; ++i) ASSERT_EQ(samples[i], 0.0f) << i;
  // 200 samples are 4.5 ms, near the end of the attack and about 2.27 periods into the 500 Hz
  // tone. That is close to a crest, with a value of about 0.9, so the check does not land on a
  // zero crossing.
  EXPECT_GT(std::abs(samples[gapTo + 200]), 0.1f);
}

TEST(RenderSound, NoiseDependsOnTheSeed) {
  Sound sound;
  Voice noise = PlainSine(440, 440, 0.1);
  noise.wave = Wave::Noise;
  sound.voices.push_back(noise);
  sound.noiseSeed = 5;
  const std::vector<float> first = RenderSound(sound, RATE);
  EXPECT_EQ(RenderSound(sound, RATE), first);
  // The voice itself stays the same, so only the noise can make the samples differ.
  sound.noiseSeed = 6;
  EXPECT_NE(RenderSound(sound, RATE), first);
}

struct WaveCase {
  const char* name;
  Wave wave;
};

class EveryWave : public testing::TestWithParam<WaveCase> {};

// Every oscillator plays its pitch and stays within full scale (the band-limited edges of the
// square and saw overshoot a little, never far).
TEST_P(EveryWave, PlaysItsPitchWithinFullScale) {
  Voice voice = PlainSine(330, 330, 0.5);
  voice.wave = GetParam().wave;
  const std::vector<float> samples = RenderVoice(voice, RATE, 1);
  EXPECT_NEAR(ZeroCrossingHz(samples, RATE, 0.1, 0.4), 330, 330 * 0.01);
  // The limits of 1 dB either way are amplitudes of about 0.89 and 1.12, which leaves room for the
  // overshoot.
  EXPECT_LT(PeakDb(samples), 1.0);
  EXPECT_GT(PeakDb(samples), -1.0);
}

// Noise is left out because it has no steady period to measure.
INSTANTIATE_TEST_SUITE_P(Waves, EveryWave,
                         testing::Values(WaveCase{"Sine", Wave::Sine},
                                         WaveCase{"Triangle", Wave::Triangle},
                                         WaveCase{"Square", Wave::Square},
                                         WaveCase{"Saw", Wave::Saw}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace tools::sound
