#include "game/obstacles/barrier.h"

#include <algorithm>

#include "game/audio/sound_holder.h"
#include "game/core/game_data_main.h"
#include "game/obstacles/collision_tracker.h"
#include "game/runner/player.h"
#include "platform/core/object.h"

namespace game {

void Barrier::OnFirstFrame() { _colliderStopList.clear(); }

void Barrier::OnDisabled() {
  // Deactivating the object stops the pause routines, which would have freed their colliders:
  // free them now, or they would stay paused for good once the barrier is back.
  if (!Owner().ActiveInHierarchy()) _colliderStopList.clear();
}

bool Barrier::IsPaused(const platform::Collider& collider) const {
  return std::any_of(_colliderStopList.begin(), _colliderStopList.end(),
                     [&collider](const platform::Ref<platform::Collider>& paused) {
                       return paused.Get() == &collider;
                     });
}

void Barrier::OnContact(const platform::Contact& contact) {
  if (!contact.thisCollider || !contact.otherCollider) return;
  if (IsPaused(*contact.thisCollider)) return;
  if (!contact.otherBody) return;
  ICollisionTracker* tracker = FindCollisionTracker(contact.otherCollider->Owner());
  if (!tracker) return;

  // The tracker may destroy or switch off what it was handed: hold on by Refs from here.
  platform::Ref<platform::Collider> collider = contact.thisCollider;
  const platform::Vec3 point = contact.points.front().point;
  PlayDamageSound();
  tracker->SendDamage(contact);
  if (collider && IsActiveAndEnabled()) StartRoutine(PauseCollider(collider));
  onCollision.Invoke();
  if (Player* player = Player::Default(); player && player->onBarrierHit.HasSubscribers()) {
    player->onBarrierHit.Invoke(point);
  }
}

void Barrier::PlayDamageSound() {
  SoundHolder* sounds = SoundHolder::Default();
  if (!sounds || _damageSounds.empty()) return;
  const int index = sounds->RandomIndex(static_cast<int>(_damageSounds.size()));
  sounds->PlayClip(GetScene(), _damageSounds[static_cast<std::size_t>(index)].Get());
}

platform::Routine Barrier::PauseCollider(platform::Ref<platform::Collider> collider) {
  _colliderStopList.push_back(collider);
  const GameDataMain* tuning = GameDataMain::Default();
  co_await platform::Wait{tuning ? tuning->barrierDamageDelay : 0.0f};
  // Removes this pause's entry only; dead entries go with it.
  const auto entry = std::find(_colliderStopList.begin(), _colliderStopList.end(), collider);
  if (entry != _colliderStopList.end()) _colliderStopList.erase(entry);
  std::erase_if(_colliderStopList,
                [](const platform::Ref<platform::Collider>& paused) { return !paused; });
}

}  // namespace game
