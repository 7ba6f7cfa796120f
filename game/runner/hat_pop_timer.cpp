/*
 * Waits _delay from the first frame, then has the hat manager show its hat.
 */
#include "game/runner/hat_pop_timer.h"

#include "game/runner/hat_recovery_manager.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

void HatPopTimer::OnFirstFrame() {
  if (!_hatRecovery) _hatRecovery = GetComponent<HatRecoveryManager>();
  // The delayed call holds its own Ref, looked up only when it fires, so a manager gone by then is
  // skipped.
  platform::Ref<HatRecoveryManager> hat = _hatRecovery;
  GetScene()
      .System<platform::Tweens>()
      .DelayedCall(_delay,
                   [hat] {
                     if (HatRecoveryManager* manager = hat.Get()) manager->ShowHat();
                   })
      .SetLink(*this);
}

}  // namespace game
