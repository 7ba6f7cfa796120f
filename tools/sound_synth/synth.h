#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tools::sound {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Frequency glides from start to end in log-frequency (so an octave takes the same share of the
// time wherever it lies); `curve` shapes the progress: 1 even, above 1 slow then fast, below 1
// fast then slow.
struct PitchSlide {
  double startHz = 440;
  double endHz = 440;
  double curve = 1;
};

struct Vibrato {
  double rateHz = 0;
  double depth = 0;  // fraction of the frequency: 0.03 swings it ±3%
};

// Seconds, and the sustain as a level in [0, 1]. The release ends exactly at the voice's end,
// so every voice ends at zero whatever its duration.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.5;
  double release = 0.1;
};

// A resonant low-pass whose cutoff glides like the pitch (log-frequency, shaped by `curve`).
// `resonance` in [0, 0.95]: 0 is a soft slope, near 1 a ringing peak at the cutoff.
struct LowPass {
  double cutoffStartHz = 4000;
  double cutoffEndHz = 4000;
  double resonance = 0;
  double curve = 1;
};

struct Voice {
  Wave wave = Wave::Sine;
  double level = 1;       // gain of this voice in the mix
  double delay = 0;       // seconds from the sound's start to this voice's start
  double duration = 0.2;  // seconds
  double duty = 0.5;      // pulse width of the square wave, in (0, 1)
  PitchSlide pitch;
  Vibrato vibrato;
  Envelope envelope;
  std::optional<LowPass> filter;
};

struct Sound {
  std::vector<Voice> voices;
  std::uint64_t noiseSeed = 1;  // the noise voices' own numbers
};

// Envelope level at `t` seconds into a voice of `duration` seconds.
double EnvelopeLevel(const Envelope& envelope, double duration, double t);
// Frequency at `progress` in [0, 1] of the slide.
double SlideFrequency(const PitchSlide& slide, double progress);
double SweepCutoff(const LowPass& filter, double progress);

// One voice alone, `duration` × `sampleRate` samples, starting and ending at zero.
std::vector<float> RenderVoice(const Voice& voice, int sampleRate, std::uint64_t noiseSeed);
// Every voice mixed at its delay and level; as long as its latest voice's end. Not normalised.
std::vector<float> RenderSound(const Sound& sound, int sampleRate);

}  // namespace tools::sound
