#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"

namespace platform {
class Registry;
class Transform;
}  // namespace platform

namespace game {

class StretchyBody;

// What obstacles and pickups touch of the body: a row of spheres from just above the root to
// the top point, moved along the body and sized to its thickness every physics step (`_radius`
// where the thickness is 1, the body mesh's own radius). Beside the StretchyBody and after the
// steering, so that they sit where the step left the body; the spheres are children of its
// object, on its layer, and belong to the runner's rigid body. The head model brings colliders
// of its own.
class BodyColliders final : public platform::Component {
 public:
  // Root end first; empty before the first frame.
  const std::vector<platform::Ref<platform::Transform>>& Spheres() const { return _spheres; }

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  friend void RegisterBodyTypes(platform::Registry& registry);

  void Place();

  // A swell or a blunt top never thins a sphere to nothing.
  static constexpr float MIN_SIZE = 0.05f;

  int _count = 6;
  float _radius = 0.45f;
  platform::Ref<StretchyBody> _body;
  std::vector<platform::Ref<platform::Transform>> _spheres;
};

}  // namespace game
