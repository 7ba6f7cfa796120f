#pragma once

#include "game/obstacles/collision_tracker.h"
#include "game/runner/player_animation_controller.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/data/template.h"

namespace platform {
class Registry;
class Rigidbody;
class Transform;
}  // namespace platform

namespace game {

class BodyCollisionTracker;
class CuttedBodyPart;

// The head's tracker, on the head anchor: owns the head model, which is its only child while
// the runner has a head. A hit knocks the model off (it drops off as a physics object, glued to
// the obstacle where it was hit); a health point grows a new one; a body cut moves it onto the
// cut-off piece. Health is the body's business and goes on to the body's tracker.
class HeadCollisionTracker final : public platform::Component, public ICollisionTracker {
 public:
  void SendDamage(const platform::Contact& contact) override;
  BodyPoint* SendHealth(const platform::Vec3& point) override;

  // Grows a new head model when there is none: it pops in from nothing, spinning twice, and is
  // switched to (arg, animOnComplete) when it has grown.
  void RecoverModel(bool arg, PlayerAnimationController::AnimType animOnComplete);
  // The head model rides the piece from now on; the runner is headless.
  void MoveHeadTo(CuttedBodyPart& bodyPart);

  // The head model, or nullptr while headless.
  platform::Transform* HeadModel() const;

  // (the knocked-off head model, the first contact point) when a hit knocks the head off;
  // (nullptr, zero) when a new head is about to grow.
  platform::Event<platform::Transform*, platform::Vec3> OnHeadCutted;

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterObstacleTypes(platform::Registry& registry);

  void ProcessCollision(const platform::Contact& contact);
  // A kinematic anchor at the first contact point, riding the obstacle's collider.
  platform::Rigidbody* CreateContactRigidbody(const platform::Contact& contact);

  platform::Ref<platform::Template> _headModelPrefab;
  platform::Ref<BodyCollisionTracker> _bodyCollisionTracker;
};

}  // namespace game
