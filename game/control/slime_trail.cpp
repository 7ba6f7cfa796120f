#include "game/control/slime_trail.h"

#include "game/control/user_controll.h"
#include "platform/core/clock.h"
#include "platform/core/noise.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/particle_system.h"

namespace game {

void SlimeTrail::OnFirstFrame() { _particles = GetComponent<platform::ParticleSystem>(); }

void SlimeTrail::OnEnabled() { Subscribe(); }

void SlimeTrail::Subscribe() {
  // One subscription for the trail's whole life (owned by the trail, so the event drops it when
  // the trail goes): enabling it again changes nothing a player could see.
  if (_subscribed) return;
  if (!_controll) _controll = GetComponentInParent<UserControll>();
  UserControll* controll = _controll.Get();
  if (!controll) return;
  controll->onControllableChange.Subscribe(*this,
                                           [this](bool arg) { HandleOnControllabeChange(arg); });
  _subscribed = true;
}

void SlimeTrail::OnFrame() {
  platform::ParticleSystem* particles = _particles.Get();
  if (!particles) return;
  const float n = platform::PerlinNoise(GetScene().GetClock().Time(), GetTransform().Position().x);
  particles->SetStartSize(SizeAt(n));
}

void SlimeTrail::HandleOnControllabeChange(bool arg) {
  if (!_particles) _particles = GetComponent<platform::ParticleSystem>();
  platform::ParticleSystem* particles = _particles.Get();
  if (!particles) return;
  if (arg) {
    particles->Play();
  } else {
    particles->Stop();
  }
}

}  // namespace game
