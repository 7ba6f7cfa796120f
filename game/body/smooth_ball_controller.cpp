/*
 * Writes the offset from the ball to its target into a material on each physics step. The renderer
 * is remembered only once it is known to have a material, so after a failed first frame the step
 * does nothing and the accessor returns null.
 */
#include "game/body/smooth_ball_controller.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace game {

const platform::Material* SmoothBallController::BallMaterial() const {
  const platform::MeshRenderer* renderer = _renderer.Get();
  return renderer ? renderer->MaterialFor(0) : nullptr;
}

void SmoothBallController::OnFirstFrame() {
  platform::MeshRenderer* renderer = GetComponent<platform::MeshRenderer>();
  // Asking for the material here is also what gives the ball its own copy.
  if (!renderer || !renderer->GetMaterial()) {
    platform::LogWarning("ball.no_material",
                         "'{}' has a SmoothBallController but no MeshRenderer with a material; "
                         "it does not lean",
                         Owner().Name());
    return;
  }
  _renderer = *renderer;
}

void SmoothBallController::OnPhysicsStep() {
  platform::MeshRenderer* renderer = _renderer.Get();
  platform::Material* material = renderer ? renderer->GetMaterial() : nullptr;
  const platform::Transform* target = _smoothTarget.Get();
  if (!material || !target) return;
  // Left in world axes: a target one unit above gives (0, 1, 0) however the ball is turned.
  const platform::Vec3 offset = target->Position() - GetTransform().Position();
  material->SetVector(SQUISH_OFFSET, platform::Vec4(offset, 0.0f));
}

}  // namespace game
