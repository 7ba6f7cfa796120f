#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace {

constexpr int RATE = platform::AudioSystem::LOOPBACK_RATE;
constexpr int FRAMES_PER_SECOND = 60;
constexpr std::size_t BLOCK = RATE / FRAMES_PER_SECOND;
constexpr int SOURCES = 16;

std::unique_ptr<platform::AudioClip> Tone(float hz, int channels) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(RATE * channels));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto frame = static_cast<double>(i / static_cast<std::size_t>(channels));
    samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * frame / RATE));
  }
  return std::make_unique<platform::AudioClip>(std::move(samples), channels, RATE);
}

// One second of what 16 playing sources sound like, mixed by the loopback device a game frame at
// a time, with the sources' settings brought up to date each frame as the game does: 15 spatial
// one-shots at pitches around 1 moving past the listener, and one stereo music track.
// allocs_per_frame: heap allocations per mixed frame (setting up the sources is not counted).
void BM_AudioMix(benchmark::State& state) {
  platform::Scene scene;
  if (scene.System<platform::AudioSystem>().Open(platform::AudioDeviceKind::Loopback) !=
      platform::AudioDeviceKind::Loopback) {
    state.SkipWithError("no loopback device");
    return;
  }
  scene.CreateObject("Ears").AddComponent<platform::AudioListener>();
  std::vector<std::unique_ptr<platform::AudioClip>> clips;
  std::vector<platform::Object*> speakers;
  for (int i = 0; i < SOURCES; ++i) {
    const bool music = i == 0;
    clips.push_back(Tone(220.0f + 30.0f * static_cast<float>(i), music ? 2 : 1));
    platform::Object& speaker = scene.CreateObject("Speaker");
    auto& source = speaker.AddComponent<platform::AudioSource>();
    source.SetClip(clips.back().get());
    source.SetLoop(true);
    source.SetSpatial(!music);
    source.SetOutput(music ? platform::AudioOutput::Music : platform::AudioOutput::Effects);
    source.SetPitch(0.9f + 0.015f * static_cast<float>(i));
    source.SetVolume(0.5f);
    source.Play();
    speakers.push_back(&speaker);
  }
  std::vector<float> block(BLOCK * 2);
  scene.Frame(1.0 / FRAMES_PER_SECOND);
  scene.System<platform::AudioSystem>().Render(block);

  std::uint64_t frames = 0;
  std::uint64_t allocations = 0;
  float t = 0.0f;
  for (auto _ : state) {
    const bench::AllocationScope counted;
    for (int frame = 0; frame < FRAMES_PER_SECOND; ++frame) {
      t += 1.0f / FRAMES_PER_SECOND;
      for (std::size_t i = 1; i < speakers.size(); ++i) {
        const float phase = t + static_cast<float>(i);
        speakers[i]->GetTransform().SetPosition({6.0f * std::sin(phase), 0.0f, 4.0f});
      }
      scene.Frame(1.0 / FRAMES_PER_SECOND);
      scene.System<platform::AudioSystem>().Render(block);
      benchmark::DoNotOptimize(block.data());
    }
    allocations += counted.Count();
    frames += FRAMES_PER_SECOND;
  }
  state.counters["allocs_per_frame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AudioMix)->Unit(benchmark::kMillisecond);

}  // namespace
