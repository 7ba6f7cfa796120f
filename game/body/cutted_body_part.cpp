/*
 * Runs a cut-off piece of the body as a two-point path that shortens and is later destroyed. Init
 * keeps the ends in the piece's local space and starts a tween on the far one; each physics step
 * carries both back to world space for the path, so the slime follows its object. The object must
 * stand in its place before Init, which converts with the transform of that moment.
 */
#include "game/body/cutted_body_part.h"

#include "game/body/body_path.h"
#include "game/core/game_data_main.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/path/path_mesh.h"
#include "platform/tween/tweens.h"

namespace game {

void CuttedBodyPart::Init(std::span<const platform::ControlPoint> points, float shirtBorder) {
  _spline = GetComponentInChildren<platform::Path>(true);
  if (platform::PathMesh* mesh = GetComponentInChildren<platform::PathMesh>(true)) {
    ClipShirt(*mesh, shirtBorder);
  }

  // A single given point becomes both ends, so the list holds either none or two.
  _points.clear();
  if (!points.empty()) {
    // A straight piece between the two ends, which keep the sizes the body had there.
    _points.push_back(points.front());
    _points.push_back(points.back());
  }
  const platform::Transform& transform = GetTransform();
  for (platform::ControlPoint& point : _points) {
    point.position = transform.InverseTransformPoint(point.position);
  }
  // OnPhysicsStep writes into this by index and never resizes it, so its size must match
  // `_points`.
  _worldScratch.resize(_points.size());

  if (_points.size() == 2) {
    const platform::Vec3 p0 = _points[0].position;
    const platform::Vec3 p1 = _points[1].position;
    // The far end stops a third of the way out: ends at 0 and 3 leave it at 1.
    const platform::Vec3 end = p0 + (p1 - p0) / 3.0f;
    const float stickyDelay = GameDataMain::Default() ? GameDataMain::Default()->stickyDelay : 0.0f;
    if (_squash.IsActive()) _squash.Kill(false);
    // Linked to the piece: it must never write into a piece that is gone.
    _squash = GetScene()
                  .System<platform::Tweens>()
                  .Vec3FromTo(p1, end, stickyDelay,
                              [this](const platform::Vec3& position) {
                                platform::ControlPoint& far = _points[1];
                                far = BodyControlPoint(position, far.normal, far.size);
                              })
                  .SetEase(platform::EaseType::OutQuad)
                  .SetLink(*this);
  }
  GetScene().Destroy(Owner(), LIFETIME_SECONDS);
  // Fills the path at once, so that GetHighestPoint has a point to read before the first physics
  // step.
  OnPhysicsStep();
}

void CuttedBodyPart::OnPhysicsStep() {
  if (_points.empty()) return;
  const platform::Transform& transform = GetTransform();
  for (std::size_t i = 0; i < _points.size(); ++i) {
    _worldScratch[i] = _points[i];
    _worldScratch[i].position = transform.TransformPoint(_points[i].position);
  }
  if (platform::Path* spline = _spline.Get()) spline->SetPoints(_worldScratch);
  // Child order matters: the second child is the one held at the far end.
  if (GetTransform().ChildCount() >= 2) {
    GetTransform().Child(1).SetPosition(_worldScratch.back().position);
  }
}

// Returns the path's last point in world space, without comparing heights; with no path points,
// the object's own position.
platform::Vec3 CuttedBodyPart::GetHighestPoint() const {
  const platform::Path* spline = _spline.Get();
  if (!spline || spline->PointCount() == 0) return GetTransform().Position();
  return spline->Point(spline->PointCount() - 1).position;
}

void CuttedBodyPart::OnDestroyed() {
  if (_squash.IsActive()) _squash.Kill(false);
}

}  // namespace game
