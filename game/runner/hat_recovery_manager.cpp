/*
 * Hides a hat at scale zero when asked to, and brings it back with a growing and a spinning tween
 * that start together.
 */
#include "game/runner/hat_recovery_manager.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

void HatRecoveryManager::OnFirstFrame() {
  if (!_hideOnStart) return;
  if (platform::Transform* hat = _hat.Get()) hat->SetLocalScale(platform::Vec3(0.0f));
}

void HatRecoveryManager::ShowHat() {
  platform::Transform* hat = _hat.Get();
  if (!hat) return;
  auto& tweens = GetScene().System<platform::Tweens>();
  // A second pop-in restarts the show instead of racing the first one.
  tweens.KillTweensOf(hat->Owner());
  tweens.ScaleTo(*hat, 1.0f, GROW_SECONDS).SetEase(platform::EaseType::OutBack);
  // 720 degrees is the same pose as 0, so a shortest-way rotation would not show the two turns.
  tweens
      .LocalRotateTo(*hat, platform::Vec3(0.0f, SPIN_DEGREES, 0.0f), SPIN_SECONDS,
                     platform::RotateMode::BeyondFullTurn)
      .SetEase(platform::EaseType::OutElastic);
}

}  // namespace game
