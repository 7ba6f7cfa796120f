#pragma once

#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace game {

class PartHolder;
class Player;
}  // namespace game

namespace platform {
class Scene;
}  // namespace platform

namespace game {

// What every point of the body shares at one moment: the three parts' places, the thickness
// that the height and the stretch give, and the swell's wave. The body reads it once a frame
// for all its points.
struct BodyShape {
  bool hasParts = false;
  platform::Vec3 root{0.0f};
  platform::Vec3 middle{0.0f};
  platform::Vec3 head{0.0f};
  float width = 1.0f;
  float wave = 1.0f;  // the swell at the middle of the body, before it fades toward the head
};

// One sample of the stretchy body at a fixed fraction along it, 0 at the root and 1 at the head:
// where it lies between root, middle and head, and how thick the body is there. Carries the two
// short size animations of the body: the swell when it grows and the blunt top a cut leaves.
//
// Owned by the stretchy body; its tweens die with the point. Positions are in the space of the
// parent shared by root, middle and head, which is the body's own space.
class BodyPoint final : public platform::Tracked {
 public:
  // Reads the part holder and the height of `player`, the runner whose body this point samples;
  // without one the point has no parts to lie between and a height of 1.
  BodyPoint(float positionOnSpline, Player* player, platform::Scene& scene);
  BodyPoint(const BodyPoint&) = delete;
  BodyPoint& operator=(const BodyPoint&) = delete;
  ~BodyPoint() override;

  float PositionOnSpline() const { return _positionOnSpline; }

  // The shape of the body this point belongs to, as it is now.
  BodyShape CurrentShape() const;
  // GetPosition and GetSize for a shape read once for many points.
  platform::Vec3 PositionIn(const BodyShape& shape) const;
  float SizeIn(const BodyShape& shape) const;

  // In the body's local space.
  platform::Vec3 GetPosition() const { return PositionIn(CurrentShape()); }
  // In world space: the local position carried by the body's transform, so that what follows
  // the point moves on with the runner.
  platform::Vec3 GetWorldPosition() const;
  // The thickness factor of the body here (1 is the mesh's own radius).
  float GetSize() const { return SizeIn(CurrentShape()); }

  void PlayHealthUpAnim();
  // Holds the upper half's end size at `value` for `duration` seconds, then lets it return to 1
  // over half a second.
  void FadeTopTargetSize(float value, float duration);

  float HealthUpSizeMultiplier() const { return _healthUpSizeMultiplier; }
  float TargetSizeTop() const { return _targetSizeTop; }

  // Quadratic Bézier from a over b to c; t is clamped to [0, 1].
  static platform::Vec3 Quaderp(const platform::Vec3& a, const platform::Vec3& b,
                                const platform::Vec3& c, float t);
  static float Quaderp(float a, float b, float c, float t);

 private:
  float _positionOnSpline;
  float _healthUpSizeMultiplier = 1.0f;
  float _targetSizeTop = 1.0f;
  platform::Tween _healthUpAnim;
  platform::Ref<PartHolder> _parts;
  platform::Ref<Player> _player;
  // Outlives the point: a scene destroys its objects before its systems.
  platform::Scene& _scene;
};

}  // namespace game
