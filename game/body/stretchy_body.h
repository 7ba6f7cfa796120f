#pragma once

#include <memory>
#include <vector>

#include "game/body/body_point.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/data/template.h"
#include "platform/path/control_point.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class CuttedBodyPart;
class Player;

// The visible soft body of the runner: a row of body points from the root to the head, turned
// every frame into the control points of the body path that the path mesh is swept along. Keeps
// the head anchor on the top of the body and splits the mesh at the shirt border. Grows when a
// health point is taken and is cut by what it touches.
//
// Sits on the object that is the common parent of the part holder's root, middle and head, so
// that the body points' local positions are its own.
class StretchyBody final : public platform::Component {
 public:
  static constexpr float SHIRT_BORDER = 0.7f;

  // The grow reaction: the shirt border recovers and every point swells.
  void HealthUpAnim();
  // Brings the shirt border back to its resting place over half a second.
  void HeadRecover();
  // Cuts the body at the point nearest `position` (world space). With `cutPlayerHeight` a cut in
  // the lower half shortens the body in proportion; `reverseDirection` hands the part below the
  // cut to the piece instead of the part above; `cutShirt` maps the shirt border onto both parts.
  // Returns the cut-off piece, or nullptr when the nearest point is the top one. The piece is
  // valid for the current call.
  CuttedBodyPart* DamageReaction(const platform::Vec3& position, bool cutPlayerHeight,
                                 bool reverseDirection, bool cutShirt);
  // The point nearest `position` (world space), never the root point; of two at the same
  // distance the one nearer the root. Valid while the body lives; nullptr before its first frame.
  BodyPoint* GetNearest(const platform::Vec3& position);
  CuttedBodyPart* BodyCutAnimation(BodyPoint& collisionPoint, bool reverseDirection, bool cutShirt);

  void SetSplinePoints();
  void SetHeadTransforms();
  void ShirtBorderProcess();

  // Root end first; empty before the first frame.
  const std::vector<std::unique_ptr<BodyPoint>>& Points() const { return _points; }
  platform::Vec3 WorldPosition(const BodyPoint& point) const;
  float ShirtBorder() const { return _shirtBorder; }
  int PointCount() const { return _pointCount; }
  platform::Path* BodySpline() const { return _bodySpline.Get(); }
  platform::PathMesh* BodyMesh() const { return _bodyMesh.Get(); }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  friend void RegisterBodyTypes(platform::Registry& registry);

  int IndexOf(const BodyPoint& point) const;

  int _pointCount = 16;
  platform::Ref<platform::Transform> _headModel;
  platform::Ref<platform::Path> _bodySpline;
  platform::Ref<platform::Template> _cuttedBodyPrefab;
  float _shirtBorder = SHIRT_BORDER;
  platform::Ref<platform::PathMesh> _bodyMesh;
  platform::Ref<Player> _player;
  std::vector<std::unique_ptr<BodyPoint>> _points;
  // Game time of the last pickup's squash-and-stretch bounce (SquashBounce); negative: none yet.
  float _bounceStart = -1.0f;
  // Reused every frame, so that rebuilding the path allocates nothing.
  std::vector<platform::ControlPoint> _controlPoints;
};

}  // namespace game
