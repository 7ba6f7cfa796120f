#include "game/body/body_colliders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/body/body_point.h"
#include "game/body/stretchy_body.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace game {

void BodyColliders::OnFirstFrame() {
  if (_count < 1 || !(_radius > 0.0f)) {
    platform::LogError("body.colliders",
                       "'{}': BodyColliders needs _count >= 1 and _radius > 0 (got {} and {}); "
                       "the body touches nothing",
                       Owner().Name(), _count, _radius);
    return;
  }
  _body = GetComponent<StretchyBody>();
  _spheres.reserve(static_cast<std::size_t>(_count));
  for (int i = 0; i < _count; ++i) {
    platform::Object& sphere =
        GetScene().CreateObject("Body Collider " + std::to_string(i), &GetTransform());
    sphere.SetLayer(Owner().Layer());
    sphere.AddComponent<platform::SphereCollider>().SetRadius(_radius);
    _spheres.emplace_back(sphere.GetTransform());
  }
  Place();
}

void BodyColliders::OnPhysicsStep() { Place(); }

// Evenly along the body's points, the last sphere on the top point, each as thick as the body
// is there: a barrier cuts where it meets the slime that is drawn, not a stand-in for it.
void BodyColliders::Place() {
  const StretchyBody* body = _body.Get();
  if (!body || _spheres.empty()) return;
  const auto& points = body->Points();
  if (points.size() < 2) return;
  const BodyShape shape = points.front()->CurrentShape();
  const platform::Transform& space = body->GetTransform();
  const std::size_t last = points.size() - 1;
  const std::size_t count = _spheres.size();
  for (std::size_t i = 0; i < count; ++i) {
    platform::Transform* sphere = _spheres[i].Get();
    if (!sphere) continue;
    const double fraction = static_cast<double>(i + 1) / static_cast<double>(count);
    const auto index =
        std::min(last, static_cast<std::size_t>(std::lround(fraction * static_cast<double>(last))));
    const BodyPoint& point = *points[index];
    sphere->SetPosition(space.TransformPoint(point.PositionIn(shape)));
    // Scaling a sphere resizes it in place: no new shape each step.
    sphere->SetLocalScale(platform::Vec3(std::max(point.SizeIn(shape), MIN_SIZE)));
  }
}

}  // namespace game
