#pragma once

#include <vector>

#include "game/obstacles/obstacle_types.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

// Carries a ring of barriers round their parent (normally this object) in its local horizontal
// plane: N barriers evenly spaced at `_radius`, the first on local +z at clock 0, turning at
// `_speed` radians per second (positive: from +z toward +x). Each barrier keeps its own height
// and rotation. Needs no activator: the ring always turns, on the game clock.
class BarrierRotation final : public platform::Component {
 public:
  // Where entry `index` of a ring of `count` stands at `seconds` on the clock: its local x and z.
  static platform::Vec2 RingPosition(int index, int count, float radius, float speed,
                                     float seconds);

  float Radius() const { return _radius; }
  const std::vector<platform::Ref<platform::Transform>>& Barriers() const { return _barriers; }

 protected:
  void OnPhysicsStep() override;

 private:
  friend void RegisterMovingBarrierTypes(platform::Registry& registry);

  float _speed = 0.0f;   // radians per second
  float _radius = 1.0f;  // in the parent's local units
  std::vector<platform::Ref<platform::Transform>> _barriers;
};

}  // namespace game
