/*
 * Turns the row of body points into path control points every frame, then sets the head anchor and
 * the shirt split from the same row. A cut enters through DamageReaction, which finds the nearest
 * point, may lower the player's height and lets BodyCutAnimation build the piece. Pickups and cuts
 * both write the shirt border, so each first kills the tweens that target this component. The
 * points are made in the first frame, and until then the methods that need them return early.
 */
#include "game/body/stretchy_body.h"

#include <cmath>

#include "game/body/body_path.h"
#include "game/body/cutted_body_part.h"
#include "game/body/squash_bounce.h"
#include "game/core/game_data_main.h"
#include "game/core/level_instance.h"
#include "game/runner/player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

// Shorter last segments give the head anchor no direction to turn to.
constexpr float MIN_SEGMENT_LENGTH = 1e-6f;
// How far the middle of the body sinks per unit of squash, as a fraction of its height there.
constexpr float BOUNCE_SAG = 0.35f;

}  // namespace

void StretchyBody::OnFirstFrame() {
  _points.clear();
  _player = GetComponentInParent<Player>();
  if (platform::Path* spline = _bodySpline.Get()) {
    _bodyMesh = spline->Owner().GetComponent<platform::PathMesh>();
  }
  if (_pointCount < 1) {
    platform::LogError("body.point_count",
                       "{}: StretchyBody._pointCount is {}, expected at least 1; using 1",
                       Owner().Name(), _pointCount);
    _pointCount = 1;
  }
  _points.reserve(static_cast<std::size_t>(_pointCount) + 1);
  // Both ends are included, so the default count of 16 makes 17 points at fractions 0, 0.0625 and
  // so on up to 1. The count is therefore also the index of the top point, which the cut
  // arithmetic relies on.
  for (int i = 0; i <= _pointCount; ++i) {
    // A division, not the reciprocal times i: that misses 0.5 and 1 for some counts (41, 82...).
    const float fraction = static_cast<float>(i) / static_cast<float>(_pointCount);
    _points.push_back(std::make_unique<BodyPoint>(fraction, _player.Get(), GetScene()));
  }
  // Sized once here because SetSplinePoints writes by index; the two vectors must keep the same
  // length.
  _controlPoints.resize(_points.size());
  SetSplinePoints();
}

void StretchyBody::OnFrame() {
  SetSplinePoints();
  SetHeadTransforms();
  ShirtBorderProcess();
}

platform::Vec3 StretchyBody::WorldPosition(const BodyPoint& point) const {
  return GetTransform().TransformPoint(point.GetPosition());
}

void StretchyBody::SetSplinePoints() {
  platform::Path* spline = _bodySpline.Get();
  if (!spline || _points.empty()) return;
  const platform::Transform& body = GetTransform();
  const platform::Vec3 normal = body.Forward();
  // One shape is read from the root point and used for the whole row, so all control points of a
  // frame agree with each other.
  const BodyShape shape = _points.front()->CurrentShape();
  const float sinceBounce = GetScene().GetClock().Time() - _bounceStart;
  const bool bouncing = _bounceStart >= 0.0f && sinceBounce < SQUASH_BOUNCE_SECONDS;
  const platform::Vec3 root = _points.front()->PositionIn(shape);
  for (std::size_t i = 0; i < _points.size(); ++i) {
    const BodyPoint& point = *_points[i];
    platform::Vec3 position = point.PositionIn(shape);
    float size = point.SizeIn(shape);
    if (bouncing) {
      // Wider and a little lower in the middle while it squashes, thinner and taller while it
      // stretches; the root and the top stay where the body's points are.
      const float fraction = point.PositionOnSpline();
      const float squash = SquashBounce(sinceBounce, fraction);
      // With a squash of 0.1, a point halfway along and 2 units above the root is drawn 1.1 times
      // as wide and sinks by 2 * 0.1 * 0.35 = 0.07. A negative squash makes it thinner and lifts
      // it.
      size *= 1.0f + squash;
      position.y -= (position.y - root.y) * squash * BOUNCE_SAG * std::sin(platform::PI * fraction);
    }
    _controlPoints[i] = BodyControlPoint(body.TransformPoint(position), normal, size);
  }
  spline->SetPoints(_controlPoints);
}

void StretchyBody::SetHeadTransforms() {
  platform::Transform* head = _headModel.Get();
  const std::size_t count = _points.size();
  if (!head || count < 2) return;
  const platform::Vec3 top = WorldPosition(*_points[count - 1]);
  const platform::Vec3 prev = WorldPosition(*_points[count - 2]);
  head->SetPosition(top);
  // The body's own turn is taken out, leaving only the lean of the last segment.
  const platform::Vec3 d = glm::inverse(GetTransform().Rotation()) * (top - prev);
  // With the two top points together there is no lean to show: the anchor keeps its turn.
  if (glm::length(d) < MIN_SEGMENT_LENGTH) return;
  // A segment pointing straight up, (0, 1, 0), gives 0 for both angles. Leaning ahead, (0, 1, 1),
  // gives ax = 90 - 45 = 45, and leaning aside, (1, 1, 0), gives az = 45 - 90 = -45.
  const float ax = 90.0f - std::atan2(d.y, d.z) * platform::RAD_TO_DEG;
  const float az = std::atan2(d.y, d.x) * platform::RAD_TO_DEG - 90.0f;
  head->SetLocalRotation(platform::Euler(ax, 0.0f, az));
}

void StretchyBody::ShirtBorderProcess() {
  platform::PathMesh* mesh = _bodyMesh.Get();
  if (mesh) ClipShirt(*mesh, _shirtBorder);
}

void StretchyBody::HealthUpAnim() {
  HeadRecover();
  _bounceStart = GetScene().GetClock().Time();
  for (const auto& point : _points) point->PlayHealthUpAnim();
}

void StretchyBody::HeadRecover() {
  platform::Tweens& tweens = GetScene().System<platform::Tweens>();
  // A tween still running from an earlier call would write the border together with the new one.
  tweens.KillTweensOf(*this);
  tweens
      .FloatTo([this] { return _shirtBorder; }, [this](float v) { _shirtBorder = v; }, SHIRT_BORDER,
               0.5f)
      .SetEase(platform::EaseType::OutQuad)
      .SetTarget(*this);
}

CuttedBodyPart* StretchyBody::DamageReaction(const platform::Vec3& position, bool cutPlayerHeight,
                                             bool reverseDirection, bool cutShirt) {
  // A recovery still running would overwrite the border that the cut is about to set. Nothing here
  // starts it again: the border stays where the cut puts it until HeadRecover is called.
  GetScene().System<platform::Tweens>().KillTweensOf(*this);
  BodyPoint* nearestPoint = GetNearest(position);
  if (!nearestPoint) return nullptr;
  BodyPoint& nearest = *nearestPoint;
  if (cutPlayerHeight && _player) {
    const float oldHeight = _player->height;
    const float minHeight = GameDataMain::Default() ? GameDataMain::Default()->minHeight : 0.0f;
    // A cut at fraction 0.25 halves the height, so 2 becomes 1. From fraction 0.5 upwards the
    // product is at least the old height and is clamped to it, so the height stays the same.
    const float cut = oldHeight * (nearest.PositionOnSpline() * 2.0f);
    _player->height = cut < minHeight ? minHeight : (cut > oldHeight ? oldHeight : cut);
  }
  return BodyCutAnimation(nearest, reverseDirection, cutShirt);
}

BodyPoint* StretchyBody::GetNearest(const platform::Vec3& position) {
  if (_points.size() < 2) return nullptr;
  // Leaving out index 0 means that a cut coming through DamageReaction has at least one segment
  // below it, so its share b is above 0.
  BodyPoint* best = _points[1].get();
  float bestDistance = glm::distance(WorldPosition(*best), position);
  for (std::size_t i = 1; i < _points.size(); ++i) {
    const float distance = glm::distance(WorldPosition(*_points[i]), position);
    if (distance < bestDistance) {
      best = _points[i].get();
      bestDistance = distance;
    }
  }
  return best;
}

int StretchyBody::IndexOf(const BodyPoint& point) const {
  for (std::size_t i = 0; i < _points.size(); ++i) {
    // Compared by address, so a point that belongs to another body gives -1, which
    // BodyCutAnimation turns down.
    if (_points[i].get() == &point) return static_cast<int>(i);
  }
  return -1;
}

CuttedBodyPart* StretchyBody::BodyCutAnimation(BodyPoint& collisionPoint, bool reverseDirection,
                                               bool cutShirt) {
  const int k = IndexOf(collisionPoint);
  const int last = static_cast<int>(_points.size()) - 1;
  // At the top point there is nothing above to cut off. Refusing it also keeps b below 1, so the
  // division by 1 - b further down is never by zero.
  if (k < 0 || k >= last) return nullptr;
  const platform::Template* prefab = _cuttedBodyPrefab.Get();
  if (!prefab) return nullptr;

  platform::Object& instance = platform::Instantiate(*prefab, GetScene(), LevelInstance());
  CuttedBodyPart* piece = instance.GetComponent<CuttedBodyPart>();
  if (!piece) {
    platform::LogError("body.cut_piece",
                       "{}: StretchyBody._cuttedBodyPrefab has no CuttedBodyPart on its root "
                       "object; the cut makes no piece",
                       prefab->File());
    GetScene().Destroy(instance);
    return nullptr;
  }
  // The pose must be set before Init, which takes world-space points for a piece already in place.
  instance.GetTransform().SetPose(WorldPosition(collisionPoint), GetTransform().Rotation());

  // The cut point belongs to both parts, so that they meet there. With k = 6 and last = 16, the
  // piece gets the 11 points 6 to 16, or the 7 points 0 to 6 when reversed.
  const int from = reverseDirection ? 0 : k;
  const int to = reverseDirection ? k : last;
  std::vector<platform::ControlPoint> pieceShape;
  pieceShape.reserve(static_cast<std::size_t>(to - from) + 1);
  for (int i = from; i <= to; ++i) {
    const BodyPoint& point = *_points[i];
    pieceShape.push_back(
        BodyControlPoint(WorldPosition(point), platform::Vec3(0.0f), point.GetSize()));
  }

  // With b left at 1 the division below keeps the body's border as it was.
  float b = 1.0f;
  float pieceBorder = 1.0f;
  if (cutShirt) {
    // With 16 segments and a border of 0.7, a cut at k = 8 gives b = 0.5: the stretch above it has
    // its border at 0.2 / 0.5 = 0.4, and the body's 1.4 is clamped to 1. At k = 12, b is 0.75, so
    // the upper stretch gets 0 and the body about 0.93.
    b = static_cast<float>(k) / static_cast<float>(_pointCount);
    pieceBorder = platform::Clamp01((_shirtBorder - b) / (1.0f - b));
  }
  piece->Init(pieceShape, pieceBorder);
  // What is left of the body is the old stretch [0, b]; with nothing left the whole of it is
  // the lower channel.
  _shirtBorder = b > 0.0f ? platform::Clamp01(_shirtBorder / b) : 1.0f;

  if (!reverseDirection) {
    // The cut point's size is read anew for each point: once it has its own blunt top, the
    // points after it take that.
    for (const auto& point : _points) point->FadeTopTargetSize(collisionPoint.GetSize(), 0.8f);
  }
  return piece;
}

}  // namespace game
