/*
 * Places each barrier on its ring from the clock time alone, so no error builds up from step to
 * step.
 */
#include "game/obstacles/barrier_rotation.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace game {

// Entry 1 of 4 at radius 2 and 0 seconds has the angle π/2, giving x 2 and z 0. The count must not
// be 0.
platform::Vec2 BarrierRotation::RingPosition(int index, int count, float radius, float speed,
                                             float seconds) {
  const float angle =
      2.0f * platform::PI / static_cast<float>(count) * static_cast<float>(index) + seconds * speed;
  return {std::sin(angle) * radius, std::cos(angle) * radius};
}

void BarrierRotation::OnPhysicsStep() {
  const int count = static_cast<int>(_barriers.size());
  const float seconds = GetScene().GetClock().Time();
  for (int i = 0; i < count; ++i) {
    platform::Transform* barrier = _barriers[static_cast<std::size_t>(i)].Get();
    // An empty entry still counts toward the spacing, so it leaves a gap in the ring.
    if (!barrier) continue;
    // A transform listed twice keeps the place of its first entry.
    int first = 0;
    while (_barriers[static_cast<std::size_t>(first)].Get() != barrier) ++first;
    const platform::Vec2 place = RingPosition(first, count, _radius, _speed, seconds);
    barrier->SetLocalPosition({place.x, barrier->LocalPosition().y, place.y});
  }
}

}  // namespace game
