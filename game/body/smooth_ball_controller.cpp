#include "game/body/smooth_ball_controller.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void SmoothBallController::OnFirstFrame() {
  platform::MeshRenderer* renderer = GetComponent<platform::MeshRenderer>();
  const std::shared_ptr<platform::Material> shared =
      renderer ? renderer->SharedMaterial() : nullptr;
  if (!shared) {
    platform::LogWarning("ball.no_material",
                         "'{}' has a SmoothBallController but no MeshRenderer with a material; "
                         "it does not lean",
                         Owner().Name());
    return;
  }
  _material = shared->Clone();
  renderer->SetSharedMaterial(_material);
}

void SmoothBallController::OnPhysicsStep() {
  platform::Material* material = _material.get();
  const platform::Transform* target = _smoothTarget.Get();
  if (!material || !target) return;
  const platform::Vec3 offset = target->Position() - GetTransform().Position();
  material->SetVector(SQUISH_OFFSET, platform::Vec4(offset, 0.0f));
}

}  // namespace game
