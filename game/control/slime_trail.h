#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class ParticleSystem;
class Registry;
}  // namespace platform

namespace game {

class UserControll;

// The glossy trail the slime leaves on the road: a particle system on the same object whose start
// size wanders between sizeMin and sizeMax (Perlin noise over the game clock and the trail's world
// x), and which stops emitting while the steering controller has no control (a finish jump) and
// starts again when it comes back. Left empty, the controller is the one above this object.
class SlimeTrail final : public platform::Component {
 public:
  // Plays the particles when `arg` is true, stops them (live ones finish their lives) when false.
  void HandleOnControllabeChange(bool arg);

  // The start size for a noise value `n` in [0, 1].
  float SizeAt(float n) const { return sizeMin + n * (sizeMax - sizeMin); }

  float sizeMin = 0.3f;
  float sizeMax = 0.6f;

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;
  void OnFrame() override;

 private:
  friend void RegisterControlTypes(platform::Registry& registry);

  void Subscribe();

  platform::Ref<UserControll> _controll;
  platform::Ref<platform::ParticleSystem> _particles;
  bool _subscribed = false;
};

}  // namespace game
