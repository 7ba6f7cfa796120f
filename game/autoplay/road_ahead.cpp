/*
 * Finds the pickups and barriers along a level's road and answers how far points are from their
 * shapes, now or a moment ahead. Gather fills a list sorted by near edge, ObserveBetween refreshes
 * the poses of things in a window, and PredictPose carries on the motion between a thing's last
 * two looks. PlaceShape turns a collider and a pose into a world shape that the distance functions
 * query. Gather must come first, and two looks at different times are needed before motion is
 * predicted.
 */
#include "game/autoplay/road_ahead.h"

#include <algorithm>
#include <cmath>

#include "game/obstacles/barrier.h"
#include "game/obstacles/health_point.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/path/path.h"
#include "platform/physics/collider.h"

namespace game {
namespace {

// Half the largest extent of the shape, in world units: how far a spin can sweep it.
float ShapeReach(const platform::Collider& collider) {
  const platform::ColliderGeometry geometry = collider.Geometry();
  const platform::Vec3 scale = glm::abs(collider.GetTransform().LossyScale());
  const float largestScale = std::max({scale.x, scale.y, scale.z});
  // A spin turns about the transform's origin, so a centre set off from it swings the shape out by
  // that much more.
  const float offset = glm::length(collider.Center() * scale);
  switch (geometry.kind) {
    case platform::ColliderGeometry::Kind::Sphere:
      return offset + geometry.radius * largestScale;
    case platform::ColliderGeometry::Kind::Capsule:
      return offset + geometry.height * 0.5f * largestScale;
    case platform::ColliderGeometry::Kind::Box:
    case platform::ColliderGeometry::Kind::ConvexMesh:
      break;
  }
  return offset + glm::length(geometry.size * scale) * 0.5f;
}

platform::Vec3 AxisOf(platform::Axis axis) {
  switch (axis) {
    case platform::Axis::X:
      return platform::VEC3_RIGHT;
    case platform::Axis::Z:
      return platform::VEC3_FORWARD;
    case platform::Axis::Y:
      break;
  }
  return platform::VEC3_UP;
}

float DistanceToSegment(const platform::Vec3& point, const platform::Vec3& a,
                        const platform::Vec3& b) {
  const platform::Vec3 ab = b - a;
  const float lengthSquared = glm::dot(ab, ab);
  // Clamping keeps the nearest point between the ends; a segment of no length counts as the point
  // a, which avoids a division by zero.
  const float t =
      lengthSquared > 0.0f ? std::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  return glm::length(point - (a + ab * t));
}

}  // namespace

void RoadAhead::Gather(platform::Scene& scene, const platform::Path& road) {
  _things.clear();
  _road = const_cast<platform::Path*>(&road);
  std::vector<platform::Collider*> colliders;
  for (platform::Transform* root : scene.RootTransforms()) {
    colliders.clear();
    root->Owner().GetComponentsInChildren<platform::Collider>(colliders);
    for (platform::Collider* collider : colliders) {
      RoadThing thing;
      // Only a trigger counts as a pickup and only a solid collider as a barrier, so a trigger
      // under a Barrier alone is left out.
      if (auto* pickup = collider->GetComponentInParent<HealthPoint>();
          pickup && collider->IsTrigger()) {
        thing.kind = RoadThing::Kind::Pickup;
        thing.pickup = pickup;
      } else if (auto* barrier = collider->GetComponentInParent<Barrier>();
                 barrier && !collider->IsTrigger()) {
        thing.kind = RoadThing::Kind::Barrier;
        thing.barrier = barrier;
      } else {
        continue;
      }
      thing.collider = collider;
      const platform::Vec3 centre = collider->GetTransform().TransformPoint(collider->Center());
      thing.along = road.FractionToDistance(road.Project(centre).fraction);
      thing.halfReach = ShapeReach(*collider);
      // The pose times stay at -1, which tells ObserveBetween that the thing has not been looked
      // at yet.
      thing.pose = thing.previousPose = CurrentPose(*collider);
      _things.push_back(std::move(thing));
    }
  }
  // ForEachBetween stops at the first thing whose near edge lies past the window, so the order
  // must use the same along - halfReach.
  std::sort(_things.begin(), _things.end(), [](const RoadThing& a, const RoadThing& b) {
    return a.along - a.halfReach < b.along - b.halfReach;
  });
}

void RoadAhead::ObserveBetween(float from, float to, double gameSeconds) {
  ForEachBetween(from, to, [gameSeconds](RoadThing& thing) {
    const platform::Collider* collider = thing.collider.Get();
    // A second look at the same time would overwrite the previous pose with the current one and
    // lose the motion.
    if (!collider || thing.poseTime == gameSeconds) return;
    // On the first look both poses and times match, so PredictPose sees a zero span and leaves the
    // thing still.
    thing.previousPose = thing.poseTime < 0.0 ? CurrentPose(*collider) : thing.pose;
    thing.previousPoseTime = thing.poseTime < 0.0 ? gameSeconds : thing.poseTime;
    thing.pose = CurrentPose(*collider);
    thing.poseTime = gameSeconds;
  });
}

ShapePose CurrentPose(const platform::Collider& collider) {
  const platform::Transform& transform = collider.GetTransform();
  return {transform.Position(), transform.Rotation(), transform.LossyScale()};
}

ShapePose PredictPose(const RoadThing& thing, double seconds, double maxSeconds) {
  const double span = thing.poseTime - thing.previousPoseTime;
  if (span <= 0.0 || seconds <= 0.0) return thing.pose;
  // Motion is counted in spans between looks: with looks 0.02 s apart, 0.1 s ahead repeats the
  // last motion 5 times.
  const float ahead = static_cast<float>(std::min(seconds, maxSeconds) / span);
  ShapePose predicted = thing.pose;
  predicted.position += (thing.pose.position - thing.previousPose.position) * ahead;
  // The turn between the last two looks, repeated `ahead` times.
  platform::Quat turn = thing.pose.rotation * glm::inverse(thing.previousPose.rotation);
  // q and -q are the same turn; a non-negative w picks the way round of at most half a circle.
  if (turn.w < 0.0f) turn = -turn;
  const float angle = 2.0f * std::acos(std::clamp(turn.w, -1.0f, 1.0f));
  // A turn this small has almost no axis to normalize, so the rotation stays as last seen.
  if (angle > 1e-5f) {
    const platform::Vec3 axis = glm::normalize(platform::Vec3(turn.x, turn.y, turn.z));
    // The turn was taken as new times inverse old, so it goes on the left here too.
    predicted.rotation = glm::normalize(glm::angleAxis(angle * ahead, axis) * thing.pose.rotation);
  }
  return predicted;
}

PlacedShape PlaceShape(const platform::Collider& collider, const ShapePose& pose) {
  const platform::ColliderGeometry geometry = collider.Geometry();
  PlacedShape shape;
  shape.position = pose.position;
  shape.rotation = pose.rotation;
  shape.inverseRotation = glm::inverse(pose.rotation);
  // ShapeLocal divides by the scale, so a flattened axis must not reach zero.
  shape.scale = glm::max(glm::abs(pose.scale), platform::Vec3(1e-6f));
  const platform::Vec3 centre = collider.Center();
  const auto toWorld = [&](const platform::Vec3& p) {
    return pose.position + pose.rotation * (p * shape.scale);
  };
  const float largest = std::max({shape.scale.x, shape.scale.y, shape.scale.z});
  switch (geometry.kind) {
    case platform::ColliderGeometry::Kind::Sphere:
      shape.kind = PlacedShape::Kind::Ball;
      shape.a = toWorld(centre);
      shape.radius = geometry.radius * largest;
      shape.boundCentre = shape.a;
      shape.boundRadius = shape.radius;
      return shape;
    case platform::ColliderGeometry::Kind::Capsule: {
      const platform::Vec3 axis = AxisOf(geometry.direction);
      // Half the length between the cap centres: height 2 and radius 0.5 give 0.5, and a capsule
      // no longer than its two caps shrinks to a ball.
      const float half = std::max(0.0f, geometry.height * 0.5f - geometry.radius);
      shape.kind = PlacedShape::Kind::Stick;
      shape.a = toWorld(centre - axis * half);
      shape.b = toWorld(centre + axis * half);
      shape.radius = geometry.radius * largest;
      shape.boundCentre = (shape.a + shape.b) * 0.5f;
      shape.boundRadius = glm::length(shape.b - shape.a) * 0.5f + shape.radius;
      return shape;
    }
    case platform::ColliderGeometry::Kind::Box:
    case platform::ColliderGeometry::Kind::ConvexMesh:
      break;
  }
  // A convex mesh is treated as the box of its geometry size.
  shape.kind = PlacedShape::Kind::Box;
  shape.low = centre - geometry.size * 0.5f;
  shape.high = centre + geometry.size * 0.5f;
  shape.boundCentre = toWorld(centre);
  shape.boundRadius = glm::length(geometry.size * 0.5f * shape.scale);
  return shape;
}

float DistanceToShape(const PlacedShape& shape, const platform::Vec3& point) {
  switch (shape.kind) {
    case PlacedShape::Kind::Ball:
      return std::max(0.0f, glm::length(point - shape.a) - shape.radius);
    case PlacedShape::Kind::Stick:
      return std::max(0.0f, DistanceToSegment(point, shape.a, shape.b) - shape.radius);
    case PlacedShape::Kind::Box:
      break;
  }
  return BoxDistanceFromLocal(shape, ShapeLocal(shape, point));
}

platform::Vec3 ShapeLocal(const PlacedShape& shape, const platform::Vec3& point) {
  // Undoes PlaceShape's toWorld in reverse order: position, then turn, then scale.
  return shape.inverseRotation * (point - shape.position) / shape.scale;
}

// Inside the box the clamp changes nothing and the distance is 0. Scaling comes before the length:
// 1 local unit past a face at scale 2 is 2 in the world.
float BoxDistanceFromLocal(const PlacedShape& shape, const platform::Vec3& local) {
  // A turn keeps lengths, so the way to the nearest point is measured unturned.
  return glm::length((local - glm::clamp(local, shape.low, shape.high)) * shape.scale);
}

bool WithinOfShape(const PlacedShape& shape, const platform::Vec3& point, float room) {
  const platform::Vec3 off = point - shape.boundCentre;
  const float far = shape.boundRadius + room;
  if (glm::dot(off, off) > far * far) return false;
  // Strictly less, so a room of 0 is never met, even inside the shape.
  return DistanceToShape(shape, point) < room;
}

}  // namespace game
