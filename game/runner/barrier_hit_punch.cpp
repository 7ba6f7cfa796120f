/*
 * Turns a barrier hit reported by the runner into a camera kick: OnFirstFrame finds the impulse
 * and subscribes, and HandleBarrierHit picks the direction from where the hit lies.
 */
#include "game/runner/barrier_hit_punch.h"

#include "game/core/motion_settings.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

platform::Vec3 BarrierHitPunch::KickDirection(const platform::Vec3& cameraPosition,
                                              const platform::Vec3& cameraRight,
                                              const platform::Vec3& hitPoint) {
  // The sign of the projection on the camera's right tells the side: a hit on the right, or dead
  // centre, gives 1 and a kick of (-0.6, -0.6, -0.5).
  const float side = glm::dot(hitPoint - cameraPosition, cameraRight) < 0.0f ? -1.0f : 1.0f;
  return {-0.6f * side, -0.6f, -0.5f};
}

void BarrierHitPunch::OnFirstFrame() {
  _impulse = GetComponent<platform::CameraImpulse>();
  Player* runner = GetComponentInParent<Player>();
  // A camera with no runner above it in the hierarchy falls back to the default player.
  if (!runner) runner = Player::Default();
  if (!runner) return;
  runner->onBarrierHit.Subscribe(
      *this, [this](const platform::Vec3& hitPoint) { HandleBarrierHit(hitPoint); });
}

void BarrierHitPunch::HandleBarrierHit(const platform::Vec3& hitPoint) {
  platform::CameraImpulse* impulse = _impulse.Get();
  if (!impulse || ReduceMotion(GetScene())) return;
  const platform::Transform& camera = GetTransform();
  impulse->Kick(KickDirection(camera.Position(), camera.Right(), hitPoint));
}

}  // namespace game
