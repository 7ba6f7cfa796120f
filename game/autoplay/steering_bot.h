#pragma once

#include "game/autoplay/road_ahead.h"
#include "platform/core/math.h"

namespace game {

// The body as the bot sees it this frame, in the runner's upright plane (x sideways, y up).
struct BodyView {
  float along = 0.0f;               // the root's distance along the road
  float speed = 0.0f;               // along the road, per second
  platform::Vec2 steer{0.0f};       // the steer vector the finger has set
  platform::Vec2 middle{0.0f};      // where the middle is now, from the root
  float headAboveMiddle = 0.0f;     // where the head is now, above the middle
  float height = 1.0f;              // the body's height (its health)
  float minHeight = 1.0f;           // the tuning's shortest body
  float stretchScale = 1.6f;        // how far a drag stretches it
  platform::Vec3 rootOffset{0.0f};  // the root's place off the road's centre line (world)
  float rightSign = 1.0f;           // +1 when the steer's x runs along the road's right
};

// Picks where to hold the body for what comes next on the road: it tries a fan of leans and
// stretches, lets each settle as the body's easing would, and scores the pickups each takes and
// the barriers each touches on the way, the nearest counting most.
class SteeringBot {
 public:
  // Seconds of road it looks ahead.
  static constexpr float LOOK_AHEAD_SECONDS = 2.0f;

  // The steer vector to aim for now.
  platform::Vec2 Aim(const BodyView& body, RoadAhead& road, double gameSeconds);

 private:
  float Score(const BodyView& body, RoadAhead& road, platform::Vec2 aim) const;
};

}  // namespace game
