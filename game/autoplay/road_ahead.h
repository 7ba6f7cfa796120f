#pragma once

#include <vector>

#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace platform {
class Collider;
class Path;
}  // namespace platform

namespace game {

class Barrier;
class HealthPoint;

// A collider's place in the world at one moment: enough to tell where its shape will be.
struct ShapePose {
  platform::Vec3 position{0.0f};
  platform::Quat rotation = platform::QuatIdentity();
  platform::Vec3 scale{1.0f};
};

// One thing on the road the bot may meet: a pickup to take or a barrier collider to avoid.
struct RoadThing {
  enum class Kind { Pickup, Barrier };
  Kind kind = Kind::Pickup;
  float along = 0.0f;      // distance along the road of the shape's centre
  float halfReach = 0.0f;  // how far along the road the shape may sweep either side of `along`
  platform::Ref<platform::Collider> collider;
  platform::Ref<Barrier> barrier;
  platform::Ref<HealthPoint> pickup;
  // The two latest poses seen, to carry a moving barrier's motion forward in time.
  ShapePose pose;
  ShapePose previousPose;
  double poseTime = -1.0;
  double previousPoseTime = -1.0;
};

// What lies along the road of the current level, found once when the level is there and sorted
// by distance, so that a look ahead each frame walks a short window and allocates nothing.
class RoadAhead {
 public:
  // Finds the level's pickups and barrier colliders on `road`. Call again for a new level.
  void Gather(platform::Scene& scene, const platform::Path& road);

  // The things from `from` to `to` along the road (their reach included).
  template <class Visit>
  void ForEachBetween(float from, float to, Visit&& visit) {
    for (RoadThing& thing : _things) {
      if (thing.along - thing.halfReach > to) break;
      if (thing.along + thing.halfReach < from) continue;
      visit(thing);
    }
  }
  // Notes where each thing from `from` to `to` stands at `gameSeconds`, for its motion.
  void ObserveBetween(float from, float to, double gameSeconds);

  const std::vector<RoadThing>& Things() const { return _things; }
  const platform::Path* Road() const { return _road.Get(); }

 private:
  std::vector<RoadThing> _things;
  platform::Ref<platform::Path> _road;
};

// Where `collider`'s transform stands now.
ShapePose CurrentPose(const platform::Collider& collider);
// The pose `seconds` after the latest one seen, carrying its last motion on (a spin keeps
// spinning, a slide keeps sliding); at most `maxSeconds` ahead, as motions change.
ShapePose PredictPose(const RoadThing& thing, double seconds, double maxSeconds);
// A collider's shape placed at one pose, ready to be asked how far points are from it: the
// bot asks this many times per look, so the placing is done once.
struct PlacedShape {
  enum class Kind { Ball, Stick, Box };
  Kind kind = Kind::Box;
  platform::Vec3 position{0.0f};
  platform::Quat rotation = platform::QuatIdentity();
  platform::Quat inverseRotation = platform::QuatIdentity();
  platform::Vec3 scale{1.0f};
  platform::Vec3 a{0.0f}, b{0.0f};       // a ball's centre (a), a stick's ends (a, b)
  float radius = 0.0f;                   // a ball's or a stick's, in world units
  platform::Vec3 low{0.0f}, high{0.0f};  // a box's corners, in the collider's own units
  // A ball around the whole shape: points farther from it need no closer look.
  platform::Vec3 boundCentre{0.0f};
  float boundRadius = 0.0f;
};
PlacedShape PlaceShape(const platform::Collider& collider, const ShapePose& pose);
// Distance from `point` to the shape (0 inside it).
float DistanceToShape(const PlacedShape& shape, const platform::Vec3& point);
// Whether `point` comes within `room` of the shape.
bool WithinOfShape(const PlacedShape& shape, const platform::Vec3& point, float room);
// A box asked about many points on a few lines: the lines' corners move into the box's own units
// once (ShapeLocal), the points between them are mixed there, and the distance needs no turn back.
platform::Vec3 ShapeLocal(const PlacedShape& shape, const platform::Vec3& point);
float BoxDistanceFromLocal(const PlacedShape& shape, const platform::Vec3& local);

}  // namespace game
