#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/render/particle_system.h"
#include "platform/ui/world_label.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class BodyPoint;

// A pickup on the road. The first touch of a body part with a collision tracker grows the body
// (the tracker's work) and absorbs the pickup: its model is drawn onto the nearest body point
// while it shrinks and its material fades, its floating text pops up, and one second later the
// pickup is gone. It can be taken once only.
class HealthPoint final : public platform::Component {
 public:
  static constexpr float ABSORB_SECONDS = 1.0f;
  static constexpr float MODEL_END_SCALE = 0.1f;
  static constexpr float TEXT_END_HEIGHT = 2.0f;

  bool IsCollisionable() const { return _isCollisionable; }

 protected:
  void OnTriggerEntered(platform::Collider& other) override;
  void OnPhysicsStep() override;

 private:
  friend void RegisterObstacleTypes(platform::Registry& registry);

  void AnimTransforms();
  void ShowText();
  void FadeMaterial();
  // The parent of the floating text, which turns, rises and scales; nullptr without one.
  platform::Transform* TextHolder();

  platform::Ref<platform::Transform> _model;
  platform::Ref<platform::WorldLabel> _pointText;
  // Optional: a burst (with any systems below it) played where the pickup is taken. Its
  // particles live in world space and must be short-lived: they end with the pickup, one second
  // after the touch.
  platform::Ref<platform::ParticleSystem> _partsOnPickup;

  bool _isCollisionable = true;
  float _lerpValue = 0.0f;
  platform::Vec3 _positionToPoint{0.0f};
  // The text holder's offset from the body point at the contact: the "+1" rides along with the
  // runner over the absorbed gem instead of staying behind on the road and sweeping past the
  // camera. Only its x and z are kept; its height is the rise's.
  platform::Vec3 _textToPoint{0.0f};
  // A Ref, so that a body point removed by a cut stops the follow instead of dangling.
  platform::Ref<BodyPoint> _point;
};

}  // namespace game
