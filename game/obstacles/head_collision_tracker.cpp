/*
 * Takes the head model off the runner and grows a new one. Whether the runner has a head is read
 * from the anchor's first child, so moving the model to another parent, after a hit or a body cut,
 * is what makes the runner headless. A hit lets physics move the model, hands it to the level and
 * joins it to a kinematic anchor on the obstacle. Health passes through to the body tracker, which
 * calls RecoverModel back on this one.
 */
#include "game/obstacles/head_collision_tracker.h"

#include "game/audio/sound_holder.h"
#include "game/body/cutted_body_part.h"
#include "game/core/game_data_main.h"
#include "game/core/level_instance.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/hide_after_player.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

constexpr float GROW_SECONDS = 0.5f;
constexpr float GROW_TURNS_DEGREES = 720.0f;

// The root counts as within itself, so a rigidbody on the head's root object is accepted as well
// as one further down.
bool IsWithin(const platform::Transform& transform, const platform::Transform& root) {
  return &transform == &root || transform.IsChildOf(root);
}

}  // namespace

void HeadCollisionTracker::OnFirstFrame() {
  _bodyCollisionTracker = GetComponentInParent<BodyCollisionTracker>();
}

platform::Transform* HeadCollisionTracker::HeadModel() const {
  const platform::Transform& self = GetTransform();
  return self.ChildCount() > 0 ? &self.Child(0) : nullptr;
}

BodyPoint* HeadCollisionTracker::SendHealth(const platform::Vec3& point) {
  BodyCollisionTracker* body = _bodyCollisionTracker.Get();
  // The reference is empty until the first frame; an earlier touch searches the parents directly.
  if (!body) body = GetComponentInParent<BodyCollisionTracker>();
  return body ? body->SendHealth(point) : nullptr;
}

void HeadCollisionTracker::SendDamage(const platform::Contact& contact) {
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(GetScene(), "Auch");
  ProcessCollision(contact);
}

void HeadCollisionTracker::ProcessCollision(const platform::Contact& contact) {
  platform::Transform* head = HeadModel();
  if (!head || contact.points.empty()) return;
  const platform::Vec3 point = contact.points.front().point;
  // Listeners run while the model is still under the anchor and before its rigidbody is switched
  // to dynamic.
  OnHeadCutted.Invoke(head, point);

  platform::Object& model = head->Owner();
  platform::Rigidbody* modelBody = model.GetComponent<platform::Rigidbody>();
  if (modelBody) {
    modelBody->SetIsKinematic(false);
  } else {
    platform::LogError("head.no_body",
                       "head model '{}' has no Rigidbody on its root object; it is knocked off "
                       "but nothing holds it to the obstacle",
                       model.Name());
  }
  // From here on HeadModel() no longer finds this model: another hit returns at the top, and
  // RecoverModel can grow a new head.
  head->SetParent(LevelInstance(), true);

  // The part of the head that was touched holds on; a touch on the body that ended up here
  // (nothing left to cut below the top) holds the head by its root, never the runner itself.
  platform::Rigidbody* holder = contact.otherBody;
  if (!holder || !IsWithin(holder->GetTransform(), *head)) holder = modelBody;
  // With no rigidbody on either side there is nothing to carry a joint, so no anchor object is
  // created either.
  if (holder) {
    auto& joint = holder->Owner().AddComponent<platform::FixedJoint>();
    joint.SetConnectedBody(CreateContactRigidbody(contact));
  }

  if (HideAfterPlayer* hiding = HidingOf(contact)) {
    const GameDataMain* tuning = GameDataMain::Default();
    StartRoutine(PauseHiding(hiding, tuning ? tuning->stickyDelay : 0.0f));
  }
}

platform::Rigidbody* HeadCollisionTracker::CreateContactRigidbody(
    const platform::Contact& contact) {
  platform::Transform* obstacle =
      contact.thisCollider ? &contact.thisCollider->GetTransform() : nullptr;
  platform::Object& anchor = GetScene().CreateObject("ContactPoint");
  anchor.GetTransform().SetParent(obstacle, true);
  // A world position, set after parenting so that the obstacle's own position, rotation and scale
  // do not shift the anchor away from the contact point.
  anchor.GetTransform().SetPosition(contact.points.front().point);
  auto& body = anchor.AddComponent<platform::Rigidbody>();
  // Kinematic, so the weight of the head hanging on the joint does not drag the anchor along.
  body.SetIsKinematic(true);
  return &body;
}

void HeadCollisionTracker::RecoverModel(bool arg,
                                        PlayerAnimationController::AnimType animOnComplete) {
  // The body tracker calls this for each pickup. A runner that still has a head stops here, before
  // the event is raised or anything is created.
  if (HeadModel()) return;
  const platform::Template* prefab = _headModelPrefab.Get();
  if (!prefab) return;
  OnHeadCutted.Invoke(nullptr, platform::Vec3(0.0f));

  platform::Object& instance = platform::Instantiate(*prefab, GetScene(), &GetTransform());
  platform::Transform& head = instance.GetTransform();
  head.SetLocalPosition(platform::Vec3(0.0f));
  head.SetLocalRotation(platform::QuatIdentity());
  // The tween below is given only its end scale, 1, so the start at zero has to be set here.
  head.SetLocalScale(platform::Vec3(0.0f));
  // Kept as a Ref because the completion callback runs half a second later, when the model may
  // already be gone; the callback tests it again.
  platform::Ref<PlayerAnimationController> controller =
      instance.GetComponentInChildren<PlayerAnimationController>(true);
  if (PlayerAnimationController* ac = controller.Get()) {
    ac->SwitchState(true, PlayerAnimationController::AnimType::None);
  }

  auto& tweens = GetScene().System<platform::Tweens>();
  tweens.ScaleTo(head, 1.0f, GROW_SECONDS).SetEase(platform::EaseType::OutQuad);
  // 720 degrees are two full turns, so the head ends facing the way it started. BeyondFullTurn
  // makes the tween go through the whole angle; the shortest way to that rotation would be no turn
  // at all.
  tweens
      .LocalRotateTo(head, platform::Vec3(0.0f, GROW_TURNS_DEGREES, 0.0f), GROW_SECONDS,
                     platform::RotateMode::BeyondFullTurn)
      .SetEase(platform::EaseType::OutQuad)
      .OnComplete([controller, arg, animOnComplete] {
        if (PlayerAnimationController* ac = controller.Get()) ac->SwitchState(arg, animOnComplete);
      });
}

void HeadCollisionTracker::MoveHeadTo(CuttedBodyPart& bodyPart) {
  platform::Transform* head = HeadModel();
  if (!head) return;
  // The head is placed on top of the piece first and changes parent after that. The anchor is then
  // empty, and HeadModel() returns nullptr until a pickup grows a new head.
  head->SetPosition(bodyPart.GetHighestPoint());
  head->SetParent(&bodyPart.GetTransform(), true);
}

}  // namespace game
