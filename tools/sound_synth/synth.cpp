/*
 * Renders a sound to mono float samples by mixing voices that are each rendered alone. For every
 * sample a voice's pitch slide and vibrato set the phase step, the phase gives the waveform, and
 * the optional low-pass and then the envelope shape it. Phase, filter memory and noise stream are
 * local to one voice's render, so voices meet only in the final sum, which is not clamped.
 */
#include "tools/sound_synth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sound_synth/sound_random.h"

namespace tools::sound {
namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

double ShapedProgress(double progress, double curve) {
  return std::pow(std::clamp(progress, 0.0, 1.0), curve);
}

// Equal steps of t multiply by equal ratios: 220 to 880 at t = 0.5 gives 440. Both ends must be
// above zero.
double LogLerp(double from, double to, double t) { return from * std::pow(to / from, t); }

// PolyBLEP: rounds the jump of a saw or square over one sample on each side, which keeps the
// harmonics above Nyquist from folding back as a metallic hiss.
double PolyBlep(double phase, double step) {
  // Just after the jump the correction runs from -1 up to 0; just before it, from 0 up to 1.
  // Subtracted from a saw, it brings both sides of the jump to 0.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

// The topology-preserving state-variable filter: stable while the cutoff moves every sample.
class StateVariableLowPass {
 public:
  double Process(double input, double cutoffHz, double resonance, int sampleRate) {
    // The tangent below grows without bound as the cutoff nears half the sample rate, so the
    // cutoff stops short of it: 19845 Hz at 44100.
    const double nyquistGuard = 0.45 * sampleRate;
    const double g = std::tan(std::numbers::pi * std::min(cutoffHz, nyquistGuard) / sampleRate);
    // Damping runs from 2 at no resonance to 0.1 at 0.95; the clamp keeps it above zero, where
    // ringing would not die away.
    const double k = 2 - 2 * std::clamp(resonance, 0.0, 0.95);
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - _ic2;
    const double v1 = a1 * _ic1 + a2 * v3;
    const double v2 = _ic2 + a2 * _ic1 + a3 * v3;
    _ic1 = 2 * v1 - _ic1;
    _ic2 = 2 * v2 - _ic2;
    return v2;
  }

 private:
  double _ic1 = 0;
  double _ic2 = 0;
};

}  // namespace

double EnvelopeLevel(const Envelope& envelope, double duration, double t) {
  if (t <= 0 || t >= duration) return 0;
  const double releaseStart = std::max(0.0, duration - envelope.release);
  auto held = [&](double at) {
    if (at < envelope.attack) return at / envelope.attack;
    const double intoDecay = at - envelope.attack;
    if (envelope.decay <= 0 || intoDecay >= envelope.decay) return envelope.sustain;
    // Out-quad: the level falls fast at first, like a plucked or struck body.
    const double x = intoDecay / envelope.decay;
    return 1 + (envelope.sustain - 1) * (1 - (1 - x) * (1 - x));
  };
  if (t < releaseStart) return held(t);
  const double x = (t - releaseStart) / (duration - releaseStart);
  // The release fades from whatever level was held when it began, even mid-attack or mid-decay, so
  // there is no step. Halfway through, a quarter of that level is left.
  return held(releaseStart) * (1 - x) * (1 - x);
}

double SlideFrequency(const PitchSlide& slide, double progress) {
  return LogLerp(slide.startHz, slide.endHz, ShapedProgress(progress, slide.curve));
}

double SweepCutoff(const LowPass& filter, double progress) {
  return LogLerp(filter.cutoffStartHz, filter.cutoffEndHz, ShapedProgress(progress, filter.curve));
}

std::vector<float> RenderVoice(const Voice& voice, int sampleRate, std::uint64_t noiseSeed) {
  const auto count = static_cast<std::size_t>(std::llround(voice.duration * sampleRate));
  std::vector<float> out(count);
  SoundRandom noise(noiseSeed);
  StateVariableLowPass filter;
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
    const double vibrato = 1 + voice.vibrato.depth * std::sin(TWO_PI * voice.vibrato.rateHz * t);
    // Cycles per sample: 441 Hz at 44100 is 0.01. Adding steps up, rather than computing phase
    // from t, keeps the wave continuous while the frequency moves.
    const double step = SlideFrequency(voice.pitch, progress) * vibrato / sampleRate;
    double value = 0;
    switch (voice.wave) {
      case Wave::Sine:
        value = std::sin(TWO_PI * phase);
        break;
      case Wave::Triangle:
        value = 1 - 4 * std::abs(Wrap(phase + 0.25) - 0.5);
        break;
      case Wave::Square: {
        value = phase < voice.duty ? 1 : -1;
        value += PolyBlep(phase, step);
        // The falling edge lies at the duty point, so the phase is shifted to put that edge at 0:
        // with duty 0.25, phase 0.25 wraps to 0.
        value -= PolyBlep(Wrap(phase + 1 - voice.duty), step);
        break;
      }
      case Wave::Saw:
        value = 2 * phase - 1 - PolyBlep(phase, step);
        break;
      case Wave::Noise:
        value = 2 * noise.Unit() - 1;
        break;
    }
    if (voice.filter) {
      value = filter.Process(value, SweepCutoff(*voice.filter, progress), voice.filter->resonance,
                             sampleRate);
    }
    out[i] = static_cast<float>(value * EnvelopeLevel(voice.envelope, voice.duration, t));
    phase = Wrap(phase + step);
  }
  return out;
}

std::vector<float> RenderSound(const Sound& sound, int sampleRate) {
  std::vector<float> mix;
  SoundRandom seeds(sound.noiseSeed);
  for (const Voice& voice : sound.voices) {
    // Every voice takes a seed, noise or not, so changing one voice's wave leaves the others'
    // noise alone; reordering voices does not.
    const std::vector<float> rendered = RenderVoice(voice, sampleRate, seeds.NextBits());
    const auto offset = static_cast<std::size_t>(std::llround(voice.delay * sampleRate));
    if (mix.size() < offset + rendered.size()) mix.resize(offset + rendered.size(), 0.0f);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      mix[offset + i] += static_cast<float>(voice.level * rendered[i]);
    }
  }
  return mix;
}

}  // namespace tools::sound
