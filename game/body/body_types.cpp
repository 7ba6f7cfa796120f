/*
 * Registers the body's component types by name and binds named fields to their members, with
 * ranges or a required flag on some of them. The names are separate strings, so renaming a member
 * leaves its registered name as it was.
 */
#include "game/body/body_types.h"

#include "game/body/body_colliders.h"
#include "game/body/cutted_body_part.h"
#include "game/body/piece_toss.h"
#include "game/body/sliceable_head.h"
#include "game/body/smooth_ball_controller.h"
#include "game/body/stretchy_body.h"
#include "platform/data/registry.h"

namespace game {

void RegisterBodyTypes(platform::Registry& registry) {
  registry.Register<SliceableHead>("SliceableHead");
  registry.Register<SmoothBallController>("SmoothBallController")
      .Field("_smoothTarget", &SmoothBallController::_smoothTarget, platform::FieldFlags::Required);
  registry.Register<PieceToss>("PieceToss")
      .Field("velocity", &PieceToss::_velocity)
      .Field("spin", &PieceToss::_spin);
  registry.Register<StretchyBody>("StretchyBody")
      .Field("_pointCount", &StretchyBody::_pointCount, platform::Range{1, 256})
      .Field("_headModel", &StretchyBody::_headModel)
      .Field("_bodySpline", &StretchyBody::_bodySpline, platform::FieldFlags::Required)
      .Field("_cuttedBodyPrefab", &StretchyBody::_cuttedBodyPrefab, platform::FieldFlags::Required);
  registry.Register<CuttedBodyPart>("CuttedBodyPart");
  // Binding these private members works because BodyColliders declares this function a friend. A
  // `_radius` of 0 gives no spheres, since OnFirstFrame wants it above 0.
  registry.Register<BodyColliders>("BodyColliders")
      .Field("_count", &BodyColliders::_count, platform::Range{1, 64})
      .Field("_radius", &BodyColliders::_radius, platform::NON_NEGATIVE);
}

}  // namespace game
