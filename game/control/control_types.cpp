/*
 * Binds two control components and their fields to the names by which the registry knows them. The
 * strings stand apart from the C++ identifiers, so renaming a member does not rename its field in
 * the data.
 */
#include "game/control/control_types.h"

#include "game/control/slime_trail.h"
#include "game/control/user_controll.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "platform/data/registry.h"

namespace game {

void RegisterControlTypes(platform::Registry& registry) {
  registry.Register<UserControll>("UserControll")
      .Field("_follower", &UserControll::_follower)
      .Field("_headCollisionTracker", &UserControll::_headCollisionTracker)
      .Field("_bodyCollisionTracker", &UserControll::_bodyCollisionTracker)
      .Field("_partsOnStick", &UserControll::_partsOnStick)
      .Field("_partsOnBreak", &UserControll::_partsOnBreak);
  // Only the two sizes carry a range here; it admits zero.
  registry.Register<SlimeTrail>("SlimeTrail")
      .Field("_controll", &SlimeTrail::_controll)
      .Field("sizeMin", &SlimeTrail::sizeMin, platform::NON_NEGATIVE)
      .Field("sizeMax", &SlimeTrail::sizeMax, platform::NON_NEGATIVE);
}

}  // namespace game
