#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/render_world.h"

namespace platform {

ParticleSystem::ParticleSystem(ParticleSystemDesc desc)
    : _desc(std::move(desc)), _material(Material::Create(SHADER_PARTICLES)), _rng(1) {
  SetMaxParticles(_desc.maxParticles);
  SetSeed(_desc.seed);
}

void ParticleSystem::SetMaxParticles(int count) {
  _desc.maxParticles = std::clamp(count, 0, MAX_PARTICLES);
  _particles.resize(static_cast<std::size_t>(_desc.maxParticles));
  if (_count > _desc.maxParticles) _count = _desc.maxParticles;
}

void ParticleSystem::SetSeed(std::uint32_t seed) {
  _desc.seed = seed;
  // xorshift never leaves 0.
  _rng = seed ? seed : 0x9E3779B9u;
}

void ParticleSystem::OnCreate() {
  if (_desc.playOnAwake) Play();
}

void ParticleSystem::OnEnabled() { RenderWorld::Of(GetScene()).Register(*this); }
void ParticleSystem::OnDisabled() { RenderWorld::Of(GetScene()).Unregister(*this); }

void ParticleSystem::OnFrame() { Simulate(GetScene().GetClock().DeltaTime()); }

void ParticleSystem::Play() {
  if (!_playing) {
    _playTime = 0.0f;
    _emitDebt = 0.0;
    Emit(_desc.burstCount);
  }
  _playing = true;
}

void ParticleSystem::Stop(bool clear) {
  _playing = false;
  if (clear) _count = 0;
}

float ParticleSystem::Random01() {
  // xorshift32: small, fast and the same on every platform.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
  const int room = static_cast<int>(_particles.size()) - _count;
  for (int i = 0, n = std::min(count, room); i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  if (_count >= static_cast<int>(_particles.size())) return;
  const Transform& t = GetTransform();
  // A direction within the cone around forward: uniform over the cap's solid angle.
  const float cosMax = std::cos(Clamp(_desc.coneAngle, 0.0f, 180.0f) * DEG_TO_RAD);
  const float cosTheta = Lerp(1.0f, cosMax, Random01());
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = Random01() * 2.0f * PI;
  const Vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
  const Vec3 direction = t.Rotation() * local;
  // A point within the sphere of the shape radius.
  Vec3 offset(Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f);
  offset *= _desc.shapeRadius * Random01();

  Particle& p = _particles[static_cast<std::size_t>(_count++)];
  p.position = t.Position() + offset;
  p.velocity = direction * _desc.startSpeed;
  p.age = 0.0f;
  p.lifetime = _desc.startLifetime > 1e-4f ? _desc.startLifetime : 1e-4f;
  p.startSize = _desc.startSize * (1.0f + _desc.startSizeJitter * (Random01() * 2.0f - 1.0f));
  p.size = p.startSize;
  p.color = _desc.colorOverLife.Evaluate(0.0f);
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  // Age and move the live ones; the dead are replaced by the last live one, keeping the array
  // packed without any allocation.
  const Vec3 gravity = _desc.gravity * _desc.gravityModifier;
  const float dragFactor = std::max(0.0f, 1.0f - _desc.drag * seconds);
  for (int i = 0; i < _count;) {
    Particle& p = _particles[static_cast<std::size_t>(i)];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      p = _particles[static_cast<std::size_t>(--_count)];
      continue;
    }
    p.velocity = (p.velocity + gravity * seconds) * dragFactor;
    p.position += p.velocity * seconds;
    const float life = p.age / p.lifetime;
    p.size = p.startSize * Lerp(1.0f, _desc.endSizeFactor, life);
    p.color = _desc.colorOverLife.Evaluate(life);
    ++i;
  }
  if (!_playing) return;
  float emitSeconds = seconds;
  if (!_desc.looping) {
    emitSeconds = std::min(seconds, std::max(0.0f, _desc.duration - _playTime));
  }
  _playTime += seconds;
  // The whole particles owed are taken at once and the fraction carried, in double: counting
  // them off one by one never ends once a float no longer changes by one (rates near 1e9/s).
  // A NaN or negative rate owes nothing; an infinite one fills what room there is.
  const double owed = static_cast<double>(_desc.emissionRate) * emitSeconds;
  if (owed > 0.0) _emitDebt += owed;
  const double whole = std::floor(_emitDebt);
  _emitDebt = std::isfinite(_emitDebt) ? _emitDebt - whole : 0.0;
  const double room = static_cast<double>(_particles.size()) - _count;
  Emit(static_cast<int>(std::min(whole, room)));
  if (!_desc.looping && _playTime >= _desc.duration) _playing = false;
}

namespace {

void PlayBelow(Transform& transform) {
  for (Transform* child : transform.Children()) {
    if (auto* system = child->Owner().GetComponent<ParticleSystem>()) system->Play();
    PlayBelow(*child);
  }
}

}  // namespace

void PlayWithChildren(ParticleSystem& system) {
  system.Play();
  PlayBelow(system.GetTransform());
}

}  // namespace platform
