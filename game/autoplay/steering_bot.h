#pragma once

#include <array>
#include <cstddef>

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
  // One place ahead where the body meets a thing: what does not depend on the aim (the road's
  // frame there, the shape where it will be) is worked out once per look, for all the aims tried.
  struct Probe {
    bool pickup = false;
    int group = 0;            // a barrier's probes share one: its first touch is all it costs
    float value = 0.0f;       // the pickup's worth or the touch's cost, nearer counting more
    float middleLeft = 0.0f;  // how much of the middle's and the head's way is still to go
    float headLeft = 0.0f;
    platform::Vec3 root{0.0f}, right{0.0f}, up{0.0f};
    float reach = 0.0f;  // a pickup's: how near its centre the body must pass
    PlacedShape shape;
  };
  static constexpr std::size_t PROBES_MAX = 192;

  void Look(const BodyView& body, RoadAhead& road, float longestBody);
  float Score(const BodyView& body, platform::Vec2 aim) const;

  std::array<Probe, PROBES_MAX> _probes{};
  std::size_t _probeCount = 0;
};

}  // namespace game
