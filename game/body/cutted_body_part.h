#pragma once

#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/path/control_point.h"
#include "platform/path/path.h"
#include "platform/tween/tween.h"

namespace game {

// A piece of the body that a cut took away: a straight two-point length of the same slime, left
// in the level where the cut happened. Over `stickyDelay` its far end slides to a third of its
// length; five seconds after the cut it removes itself, with whatever rides on it.
//
// On the root of the cut-piece template, which also carries a rigid body and, on itself or below,
// a path with a two-channel path mesh. Its second child (a head model moved onto it) is kept on
// the far end.
class CuttedBodyPart final : public platform::Component {
 public:
  static constexpr float LIFETIME_SECONDS = 5.0f;

  // `points` in world space, root side first, at least one; only the first and last are kept.
  // Called once, right after the piece has been made and placed.
  void Init(std::span<const platform::ControlPoint> points, float shirtBorder);
  // The far end in world space, as of the latest update.
  platform::Vec3 GetHighestPoint() const;

  // In the piece's local space: [0] the root-side end, [1] the far end.
  const std::vector<platform::ControlPoint>& LocalPoints() const { return _points; }
  platform::Path* Spline() const { return _spline.Get(); }

 protected:
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  platform::Ref<platform::Path> _spline;
  std::vector<platform::ControlPoint> _points;
  std::vector<platform::ControlPoint> _worldScratch;
  platform::Tween _squash;
};

}  // namespace game
