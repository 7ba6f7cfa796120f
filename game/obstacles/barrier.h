#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"

namespace game {

// An obstacle that cuts the runner. It only decides whether a contact counts and hands it to the
// collision tracker of the body part it touched; the tracker does the cutting. After a hit, the
// collider that made it ignores every contact for `barrierDamageDelay` game seconds, so that one
// touch cuts once; each collider of the barrier pauses on its own.
class Barrier final : public platform::Component {
 public:
  // Raised after every accepted hit, once the damage has been handed on.
  platform::Event<> onCollision;

  // Whether `collider` (one of this barrier's) is in its pause after a hit.
  bool IsPaused(const platform::Collider& collider) const;

 protected:
  void OnFirstFrame() override;
  void OnDisabled() override;
  void OnContact(const platform::Contact& contact) override;

 private:
  friend void RegisterObstacleTypes(platform::Registry& registry);
  platform::Routine PauseCollider(platform::Ref<platform::Collider> collider);
  void PlayDamageSound();

  // One of them, at random, plays on each hit before the damage; none: hits are silent.
  std::vector<platform::Ref<platform::AudioClip>> _damageSounds;

  // Colliders of this barrier whose pause is running. Refs, so a destroyed collider never
  // dangles; its pause ends with the barrier's routine.
  std::vector<platform::Ref<platform::Collider>> _colliderStopList;
};

}  // namespace game
