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

// About the body's half-thickness as its colliders have it (half its thickness: 0.5 where it is
// 1 thick, less where a tall body thins), and the room the bot keeps from a barrier.
constexpr float BODY_RADIUS = 0.475f;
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

// The body at one probe for one aim: the middle eased towards the aim and the head towards above
// it, as far as they get by then, and the body's curve through them as the body draws it: from
// the root, leaving the road straight up (towards the point above the root at the middle's
// height), bending towards the middle and ending at the head. It passes inside the middle, not
// through it.
struct BodyLine {
  platform::Vec3 root, aboveRoot, middle, head;
};

// The body's colliders sit at these fractions of its curve, the last on the head.
platform::Vec3 PointOnBody(const BodyLine& line, int i) {
  const float p = static_cast<float>(i + 1) / static_cast<float>(BODY_SAMPLES);
  const platform::Vec3 control = glm::mix(line.aboveRoot, line.middle, std::min(3.0f * p, 1.0f));
  const float q = 1.0f - p;
  return line.root * (q * q) + control * (2.0f * p * q) + line.head * (p * p);
}

float DistanceToBody(const BodyLine& line, const platform::Vec3& point) {
  float nearest = 1e9f;
  for (int i = 0; i < BODY_SAMPLES; ++i) {
    nearest = std::min(nearest, glm::length(point - PointOnBody(line, i)));
  }
  return nearest;
}

// Whether any of the body's points comes within a barrier's room of the shape.
bool Touches(const PlacedShape& shape, const BodyLine& line) {
  constexpr float ROOM = BODY_RADIUS + BARRIER_ROOM;
  if (shape.kind != PlacedShape::Kind::Box) {
    for (int i = 0; i < BODY_SAMPLES; ++i) {
      if (WithinOfShape(shape, PointOnBody(line, i), ROOM)) return true;
    }
    return false;
  }
  // The curve is a mix of its points, so it can be drawn in the box's units from theirs.
  const BodyLine local{ShapeLocal(shape, line.root), ShapeLocal(shape, line.aboveRoot),
                       ShapeLocal(shape, line.middle), ShapeLocal(shape, line.head)};
  for (int i = 0; i < BODY_SAMPLES; ++i) {
    if (BoxDistanceFromLocal(shape, PointOnBody(local, i)) < ROOM) return true;
  }
  return false;
}

// Whether no pose of a body standing at `root` can come within `room` of `centre`: such a probe
// scores the same for every aim and is left out.
bool OutOfReach(const platform::Vec3& root, const platform::Vec3& centre, float room,
                float longestBody) {
  const platform::Vec3 off = centre - root;
  const float far = room + longestBody;
  return glm::dot(off, off) > far * far;
}

}  // namespace

void SteeringBot::Look(const BodyView& body, RoadAhead& road, float longestBody) {
  _probeCount = 0;
  const platform::Path* path = road.Road();
  if (!path || body.speed <= 0.0f) return;
  int group = 0;
  const auto add = [&](float along, float seconds) -> Probe* {
    if (_probeCount == _probes.size()) return nullptr;
    Probe& probe = _probes[_probeCount++];
    const platform::PathSample sample = path->Sample(path->DistanceToFraction(along));
    probe.up = sample.normal;
    probe.right = glm::normalize(glm::cross(probe.up, sample.tangent)) * body.rightSign;
    probe.root = sample.position + body.rootOffset;
    probe.middleLeft = std::exp(-UserControll::MIDDLE_RATE * seconds);
    probe.headLeft = std::exp(-UserControll::HEAD_RATE * seconds);
    probe.group = group;
    return &probe;
  };
  const float horizon = body.along + body.speed * LOOK_AHEAD_SECONDS;
  road.ForEachBetween(body.along, horizon, [&](RoadThing& thing) {
    const platform::Collider* collider = thing.collider.Get();
    if (!collider || !collider->IsActiveAndEnabled()) return;
    ++group;
    if (thing.kind == RoadThing::Kind::Pickup) {
      const HealthPoint* pickup = thing.pickup.Get();
      if (!pickup || !pickup->IsCollisionable() || thing.along < body.along) return;
      const float seconds = (thing.along - body.along) / body.speed;
      Probe* probe = add(thing.along, seconds);
      if (!probe) return;
      probe->pickup = true;
      probe->value = PICKUP_VALUE * Weight(seconds);
      probe->shape.a = collider->GetTransform().TransformPoint(collider->Center());
      probe->reach =
          collider->Geometry().radius * collider->GetTransform().LossyScale().x + BODY_RADIUS;
      if (OutOfReach(probe->root, probe->shape.a, probe->reach, longestBody)) --_probeCount;
      return;
    }
    const int steps = static_cast<int>((2.0f * thing.halfReach + 1e-3f) / REACH_STEP);
    for (int step = 0; step <= steps; ++step) {
      const float along = thing.along - thing.halfReach + static_cast<float>(step) * REACH_STEP;
      if (along < body.along) continue;
      const float seconds = (along - body.along) / body.speed;
      Probe* probe = add(along, seconds);
      if (!probe) return;
      probe->pickup = false;
      probe->value = HIT_COST * Weight(seconds);
      probe->shape = PlaceShape(*collider, PredictPose(thing, seconds, PREDICT_SECONDS_MAX));
      if (OutOfReach(probe->root, probe->shape.boundCentre,
                     probe->shape.boundRadius + BODY_RADIUS + BARRIER_ROOM, longestBody)) {
        --_probeCount;
      }
    }
  });
}

float SteeringBot::Score(const BodyView& body, platform::Vec2 aim) const {
  const float headTarget = glm::length(aim);
  float score = 0.0f;
  int hitGroup = -1;
  for (std::size_t p = 0; p < _probeCount; ++p) {
    const Probe& probe = _probes[p];
    if (probe.group == hitGroup) continue;
    const platform::Vec2 middle = aim + (body.middle - aim) * probe.middleLeft;
    const float headAboveMiddle = headTarget + (body.headAboveMiddle - headTarget) * probe.headLeft;
    BodyLine line;
    line.root = probe.root;
    line.aboveRoot = line.root + probe.up * middle.y;
    line.middle = line.aboveRoot + probe.right * middle.x;
    line.head = line.middle + probe.up * headAboveMiddle;
    if (probe.pickup) {
      if (DistanceToBody(line, probe.shape.a) < probe.reach) score += probe.value;
      continue;
    }
    if (Touches(probe.shape, line)) {
      score -= probe.value;
      hitGroup = probe.group;
    }
  }
  return score;
}

platform::Vec2 SteeringBot::Aim(const BodyView& body, RoadAhead& road, double gameSeconds) {
  const SteeringLimits limits = SteeringLimitsFor(body.height, body.minHeight, body.stretchScale);
  road.ObserveBetween(body.along - 1.0f, body.along + body.speed * LOOK_AHEAD_SECONDS, gameSeconds);
  // The farthest any point of the body gets from its root: the middle and the head each ease from
  // where they are towards an aim no longer than the longest.
  const float longestBody = std::max(glm::length(body.middle), limits.hi) +
                            std::max(std::abs(body.headAboveMiddle), limits.hi) + BODY_RADIUS;
  Look(body, road, longestBody);
  // With nothing ahead the body stands at its natural length: half its height, upright.
  const platform::Vec2 rest = ClampHeadPositionVector({0.0f, body.height * 0.5f}, limits);
  platform::Vec2 best = rest;
  // Staying put and standing at rest win ties, so the body does not twitch for nothing.
  float bestScore = Score(body, rest) + 0.02f;
  const platform::Vec2 current = ClampHeadPositionVector(body.steer, limits);
  if (const float score = Score(body, current) + 0.01f; score > bestScore) {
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
      const float score = Score(body, aim);
      if (score > bestScore + 1e-4f) {
        best = aim;
        bestScore = score;
      }
    }
  }
  return best;
}

}  // namespace game
