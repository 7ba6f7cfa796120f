/*
 * Works out where one sample of the body lies and how thick it is there. CurrentShape reads the
 * parts, the height and the clock into a BodyShape; PositionIn and SizeIn then depend only on that
 * shape and the point's own fraction and animated factors, so one shape can serve many points. The
 * two animations never touch the shape: they write the point's own size factors, which the next
 * SizeIn picks up.
 */
#include "game/body/body_point.h"

#include <cmath>

#include "game/core/game_data_main.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

// Below this root-to-head distance the body has no length to be thin over.
constexpr float MIN_BODY_LENGTH = 1e-5f;

}  // namespace

// The part holder is fetched once, here: a point built while the player has none stays without
// parts.
BodyPoint::BodyPoint(float positionOnSpline, Player* player, platform::Scene& scene)
    : _positionOnSpline(positionOnSpline), _scene(scene) {
  if (player) {
    _player = player;
    _parts = player->Parts();
  }
}

// The swell's callbacks hold `this`, so the sequence must not run on after the point is gone.
BodyPoint::~BodyPoint() {
  if (_healthUpAnim.IsActive()) _healthUpAnim.Kill(false);
}

platform::Vec3 BodyPoint::Quaderp(const platform::Vec3& a, const platform::Vec3& b,
                                  const platform::Vec3& c, float t) {
  const platform::Vec3 ab = platform::LerpClamped(a, b, t);
  const platform::Vec3 bc = platform::LerpClamped(b, c, t);
  return platform::LerpClamped(ab, bc, t);
}

float BodyPoint::Quaderp(float a, float b, float c, float t) {
  const float ab = platform::LerpClamped(a, b, t);
  const float bc = platform::LerpClamped(b, c, t);
  return platform::LerpClamped(ab, bc, t);
}

// Without all three parts the width stays 1 and the places stay at zero, but the wave is still
// set.
BodyShape BodyPoint::CurrentShape() const {
  BodyShape shape;
  // The sine plus one runs from 0 to 2, so the wave moves between 1.0 and 1.4, about once every
  // 1.57 seconds.
  shape.wave = 1.0f + 0.2f * (std::sin(4.0f * _scene.GetClock().Time()) + 1.0f);
  const PartHolder* parts = _parts.Get();
  if (!HasAllParts(parts)) return shape;
  shape.hasParts = true;
  shape.root = parts->Root()->LocalPosition();
  shape.middle = parts->Middle()->LocalPosition();
  shape.head = parts->Head()->LocalPosition();
  if (const GameDataMain* tuning = GameDataMain::Default()) {
    const float length = glm::distance(shape.root, shape.head);
    // A head on the root has no stretch at all: the body is as thick as it gets.
    const float height = _player ? _player->height : 1.0f;
    // Stretching thins the body: height 2 over a length of 4 gives 0.5, before the tuning's limits
    // are applied.
    float width = length > MIN_BODY_LENGTH ? height / length : tuning->maxBodyWidth;
    shape.width = platform::Clamp(width, tuning->minBodyWidth, tuning->maxBodyWidth);
  }
  return shape;
}

platform::Vec3 BodyPoint::PositionIn(const BodyShape& shape) const {
  if (!shape.hasParts) return platform::Vec3(0.0f);
  const float p = _positionOnSpline;
  // Below a third of the body the control point slides to straight above the root, so the foot
  // always leaves the road vertically.
  const platform::Vec3 aboveRoot = shape.root + platform::VEC3_UP * (shape.middle.y - shape.root.y);
  // At p = 0.1 the control point is 0.3 of the way to the middle; from a third on, the clamp holds
  // it there.
  const platform::Vec3 control = platform::LerpClamped(aboveRoot, shape.middle, 3.0f * p);
  return Quaderp(shape.root, control, shape.head, p);
}

platform::Vec3 BodyPoint::GetWorldPosition() const {
  const PartHolder* parts = _parts.Get();
  const platform::Transform* body = parts && parts->Root() ? parts->Root()->Parent() : nullptr;
  const platform::Vec3 local = GetPosition();
  return body ? body->TransformPoint(local) : local;
}

float BodyPoint::SizeIn(const BodyShape& shape) const {
  const float p = _positionOnSpline;
  const float width = shape.width;
  const float endSize = p < 0.5f ? 1.0f : _targetSizeTop;
  // t is 0 at the middle of the body and 1 at both ends, so the switch of end size at p = 0.5
  // causes no jump. With width 2 and end size 1, p = 0.25 gives t = 0.5 and a size of 1.75.
  const float t = std::fabs(0.5f - p) * 2.0f;
  float size = Quaderp(width, width, endSize, t);
  if (p > 0.0f && p < 1.0f) {
    // The wave fades out by p = 0.8: a wave of 1.4 is down to 1.2 at p = 0.4. The two end points
    // skip both factors.
    const float swell = platform::LerpClamped(shape.wave, 1.0f, 1.25f * p);
    size *= _healthUpSizeMultiplier * swell;
  }
  return size;
}

void BodyPoint::PlayHealthUpAnim() {
  // A swell still running is stopped first, or two sequences would write the same multiplier.
  if (_healthUpAnim.IsActive()) _healthUpAnim.Kill(false);
  platform::Tweens* tweens = &_scene.System<platform::Tweens>();
  auto get = [this] { return _healthUpSizeMultiplier; };
  auto set = [this](float v) { _healthUpSizeMultiplier = v; };
  platform::Sequence sequence = tweens->CreateSequence();
  sequence.SetLink(*this);
  sequence.Append(tweens->FloatTo(get, set, 1.2f, 0.3f).SetEase(platform::EaseType::OutBack))
      .Append(tweens->FloatTo(get, set, 1.0f, 0.3f).SetEase(platform::EaseType::OutBack));
  _healthUpAnim = sequence;
}

void BodyPoint::FadeTopTargetSize(float value, float duration) {
  _targetSizeTop = value;
  platform::Tweens* tweens = &_scene.System<platform::Tweens>();
  // This tween serves as a timer: its setter ignores the eased number and writes `value` again, so
  // the size holds until OnComplete starts the real way back.
  tweens
      ->FloatTo([this] { return _targetSizeTop; }, [this, value](float) { _targetSizeTop = value; },
                1.0f, duration)
      .SetLink(*this)
      .OnComplete([this] {
        _scene.System<platform::Tweens>()
            .FloatTo([this] { return _targetSizeTop; }, [this](float v) { _targetSizeTop = v; },
                     1.0f, 0.5f)
            .SetEase(platform::EaseType::OutQuad)
            .SetLink(*this);
      });
}

}  // namespace game
