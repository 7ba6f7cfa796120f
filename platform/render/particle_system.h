#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/gradient.h"
#include "platform/render/material.h"

namespace platform {

struct ParticleSystemDesc {
  bool playOnAwake = true;
  bool looping = true;           // false: emits for `duration` seconds, then stops by itself
  float duration = 1.0f;         // seconds of emission of a non-looping system
  float emissionRate = 10.0f;    // particles per game second while playing
  int maxParticles = 200;        // never more alive at once (0 to MAX_PARTICLES); allocated once
  float startLifetime = 1.0f;    // seconds
  float startSpeed = 2.0f;       // world units per second, along the emission direction
  float startSize = 0.3f;        // world units across
  float startSizeJitter = 0.0f;  // each start size is scaled by 1 ± up to this fraction
  float endSizeFactor = 0.3f;    // size at the end of life, as a fraction of the start size
  Gradient colorOverLife;        // over the particle's life, 0 at birth; times _BaseColor
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  float gravityModifier = 0.0f;
  float drag = 0.0f;         // per second
  float shapeRadius = 0.1f;  // particles start within a sphere of this radius
  float coneAngle = 25.0f;   // degrees around the object's forward (+Z); 180: all round
  std::uint32_t seed = 1;    // the same seed and clock give the same particles
  int burstCount = 0;        // emitted at once each time it starts playing
};

struct Particle {
  Vec3 position{0.0f};  // world
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 0.3f;
  float size = 0.3f;
  Color color;
};

// Simulated billboard particles in world space, stepped by the game clock each frame (headless
// too), deterministic for a given seed.
class ParticleSystem : public Component {
 public:
  static constexpr int MAX_PARTICLES = 100000;

  explicit ParticleSystem(ParticleSystemDesc desc = {});

  ParticleSystemDesc& Desc() { return _desc; }
  const ParticleSystemDesc& Desc() const { return _desc; }
  // Only particles emitted from now on take the new size.
  void SetStartSize(float size) { _desc.startSize = size; }
  float StartSize() const { return _desc.startSize; }
  // Reallocates the particle buffer (clamped to 0..MAX_PARTICLES); live particles beyond the new
  // size are dropped.
  void SetMaxParticles(int count);
  // Restarts the random sequence, as a new system with this seed would have it.
  void SetSeed(std::uint32_t seed);

  // Starts emitting over time (from the start of the duration when not looping), after a burst
  // of burstCount particles when it was not playing.
  void Play();
  // Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  bool IsPlaying() const { return _playing; }
  // Emits `count` particles at once, playing or not (within maxParticles; the rest are dropped).
  void Emit(int count);
  void Clear() { _count = 0; }

  // Advances by `seconds`; the scene does this each frame with the clock's delta time.
  void Simulate(float seconds);

  int ParticleCount() const { return _count; }
  // The live particles: the first ParticleCount() entries. Valid until the next Simulate/Emit.
  const Particle* Particles() const { return _particles.data(); }

  const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

 protected:
  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  float Random01();
  void Spawn();

  ParticleSystemDesc _desc;
  std::vector<Particle> _particles;
  std::shared_ptr<Material> _material;
  int _count = 0;
  bool _playing = false;
  double _emitDebt = 0.0;  // particles owed, below one between frames
  float _playTime = 0.0f;
  std::uint32_t _rng;
};

// Plays `system` and every particle system on the objects below it (a burst made of one system
// per colour), without allocating.
void PlayWithChildren(ParticleSystem& system);

}  // namespace platform
