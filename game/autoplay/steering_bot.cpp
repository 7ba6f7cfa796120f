#include "game/autoplay/steering_bot.h"

#include <algorithm>
#include <cmath>

#include "game/control/user_controll.h"
#include "game/obstacles/health_point.h"
#include "game/runner/steering_limits.h"
#include "platform/path/path.h"
#include "platform/physics/collider.h"

namespace game {
namespace {

// The body's half-thickness as its colliders have it, and the room the bot keeps from a barrier.
constexpr float BODY_RADIUS = 0.45f;
constexpr float BARRIER_ROOM = 0.2f;
// A pickup is worth one; a barrier's cut costs height, often the head too.
constexpr float PICKUP_VALUE = 1.0f;
constexpr float HIT_COST = 3.0f;
// Nearer things count more: what is close can no longer wait.
constexpr float NEAR_SECONDS = 0.8f;
// Motions change: a pose is carried forward this far at most.
constexpr double PREDICT_SECONDS_MAX = 0.8;
constexpr int LENGTH_STEPS = 4;
constexpr int LEAN_STEPS = 5;
constexpr int BODY_SAMPLES = 6;
constexpr float REACH_STEP = 1.25f;

float Weight(float seconds) { return 1.0f / (1.0f + seconds / NEAR_SECONDS); }

// The body `seconds` after aiming at `aim`: the middle eases towards it, the head to above it.
struct BodyPose {
  platform::Vec2 middle;
  float headAboveMiddle;
};
BodyPose Settled(const BodyView& body, platform::Vec2 aim, float seconds) {
  const float middleLeft = std::exp(-UserControll::MIDDLE_RATE * seconds);
  const float headLeft = std::exp(-UserControll::HEAD_RATE * seconds);
  const float headTarget = glm::length(aim);
  return {aim + (body.middle - aim) * middleLeft,
          headTarget + (body.headAboveMiddle - headTarget) * headLeft};
}

struct BodyLine {
  platform::Vec3 root, middle, head;
};
BodyLine PlaceOnRoad(const BodyView& body, const platform::Path& road, float along,
                     const BodyPose& pose) {
  const platform::PathSample sample = road.Sample(road.DistanceToFraction(along));
  const platform::Vec3 up = sample.normal;
  const platform::Vec3 right = glm::normalize(glm::cross(up, sample.tangent)) * body.rightSign;
  BodyLine line;
  line.root = sample.position + body.rootOffset;
  line.middle = line.root + right * pose.middle.x + up * pose.middle.y;
  line.head = line.middle + up * pose.headAboveMiddle;
  return line;
}

platform::Vec3 PointOnBody(const BodyLine& line, int i) {
  const float t = static_cast<float>(i) / static_cast<float>(BODY_SAMPLES - 1) * 2.0f;
  return t <= 1.0f ? glm::mix(line.root, line.middle, t)
                   : glm::mix(line.middle, line.head, t - 1.0f);
}

float DistanceToBody(const BodyLine& line, const platform::Vec3& point) {
  float nearest = 1e9f;
  for (int i = 0; i < BODY_SAMPLES; ++i) {
    nearest = std::min(nearest, glm::length(point - PointOnBody(line, i)));
  }
  return nearest;
}

}  // namespace

float SteeringBot::Score(const BodyView& body, RoadAhead& road, platform::Vec2 aim) const {
  const platform::Path* path = road.Road();
  if (!path || body.speed <= 0.0f) return 0.0f;
  float score = 0.0f;
  const float horizon = body.along + body.speed * LOOK_AHEAD_SECONDS;
  road.ForEachBetween(body.along, horizon, [&](RoadThing& thing) {
    const platform::Collider* collider = thing.collider.Get();
    if (!collider || !collider->IsActiveAndEnabled()) return;
    if (thing.kind == RoadThing::Kind::Pickup) {
      const HealthPoint* pickup = thing.pickup.Get();
      if (!pickup || !pickup->IsCollisionable() || thing.along < body.along) return;
      const float seconds = (thing.along - body.along) / body.speed;
      const BodyLine line = PlaceOnRoad(body, *path, thing.along, Settled(body, aim, seconds));
      const platform::Vec3 centre = collider->GetTransform().TransformPoint(collider->Center());
      const float reach =
          collider->Geometry().radius * collider->GetTransform().LossyScale().x + BODY_RADIUS;
      if (DistanceToBody(line, centre) < reach) score += PICKUP_VALUE * Weight(seconds);
      return;
    }
    for (float offset = -thing.halfReach; offset <= thing.halfReach + 1e-3f; offset += REACH_STEP) {
      const float along = thing.along + offset;
      if (along < body.along) continue;
      const float seconds = (along - body.along) / body.speed;
      const BodyLine line = PlaceOnRoad(body, *path, along, Settled(body, aim, seconds));
      const ShapePose pose = PredictPose(thing, seconds, PREDICT_SECONDS_MAX);
      bool hit = false;
      for (int i = 0; i < BODY_SAMPLES && !hit; ++i) {
        hit = DistanceToShape(*collider, pose, PointOnBody(line, i)) < BODY_RADIUS + BARRIER_ROOM;
      }
      if (hit) {
        score -= HIT_COST * Weight(seconds);
        return;
      }
    }
  });
  return score;
}

platform::Vec2 SteeringBot::Aim(const BodyView& body, RoadAhead& road, double gameSeconds) {
  const SteeringLimits limits = SteeringLimitsFor(body.height, body.minHeight, body.stretchScale);
  road.ObserveBetween(body.along - 1.0f, body.along + body.speed * LOOK_AHEAD_SECONDS, gameSeconds);
  // With nothing ahead the body stands at its natural length: half its height, upright.
  const platform::Vec2 rest = ClampHeadPositionVector({0.0f, body.height * 0.5f}, limits);
  platform::Vec2 best = rest;
  // Staying put and standing at rest win ties, so the body does not twitch for nothing.
  float bestScore = Score(body, road, rest) + 0.02f;
  const platform::Vec2 current = ClampHeadPositionVector(body.steer, limits);
  if (const float score = Score(body, road, current) + 0.01f; score > bestScore) {
    best = current;
    bestScore = score;
  }
  const float span = std::max(limits.hi - limits.lo, 0.0f);
  for (int l = 0; l < LENGTH_STEPS; ++l) {
    const float length =
        limits.lo + span * static_cast<float>(l) / static_cast<float>(LENGTH_STEPS - 1);
    for (int a = 0; a < LEAN_STEPS; ++a) {
      const float lean =
          (static_cast<float>(a) / static_cast<float>(LEAN_STEPS - 1) - 0.5f) * 3.14159265f;
      const platform::Vec2 aim =
          ClampHeadPositionVector({length * std::sin(lean), length * std::cos(lean)}, limits);
      const float score = Score(body, road, aim);
      if (score > bestScore + 1e-4f) {
        best = aim;
        bestScore = score;
      }
    }
  }
  return best;
}

}  // namespace game
