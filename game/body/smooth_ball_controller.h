#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/transform.h"

namespace platform {
class Material;
class MeshRenderer;
class Registry;
}  // namespace platform

namespace game {

// Leans a slime ball towards a target: every physics step it hands the ball's own copy of its
// material the offset from the ball to the target ("_SquishOffset", world units, w 0), and the
// slime shader bulges the side of the ball that faces it. The copy is made at the first frame,
// so no other ball sharing the material leans with this one.
class SmoothBallController final : public platform::Component {
 public:
  // The material this ball draws with, or nullptr before the first frame or with no renderer.
  const platform::Material* BallMaterial() const;

  static constexpr const char* SQUISH_OFFSET = "_SquishOffset";

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  friend void RegisterBodyTypes(platform::Registry& registry);

  platform::Ref<platform::Transform> _smoothTarget;
  platform::Ref<platform::MeshRenderer> _renderer;  // set once it has a material of its own
};

}  // namespace game
