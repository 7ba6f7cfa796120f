/*
 * Turns touches on the runner's body into changes of height, cut-off pieces and moves of the head.
 * A pickup raises the height and asks the head tracker for a new head; an obstacle's contact is
 * reduced to its lowest point, and Cut hands that to the body. Cut then works on the piece it gets
 * back: it tosses it, moves the head onto it and raises OnBodyCutted. When no piece comes back,
 * the same contact goes on to the head tracker.
 */
#include "game/obstacles/body_collision_tracker.h"

#include <algorithm>
#include <cmath>

#include "game/audio/sound_holder.h"
#include "game/body/cutted_body_part.h"
#include "game/body/piece_toss.h"
#include "game/body/stretchy_body.h"
#include "game/core/game_data_main.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/hide_after_player.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/path/path_follower.h"
#include "platform/physics/collider.h"

namespace game {

void BodyCollisionTracker::OnFirstFrame() { FindParts(); }

// A touch can come before this tracker's first frame (the runner placed on a pickup).
void BodyCollisionTracker::FindParts() {
  // One search is made, whatever it finds: a part that was missing then is not looked for again,
  // so each use below has to test its reference.
  if (_partsFound) return;
  _player = GetComponent<Player>();
  _stretchyBody = GetComponentInChildren<StretchyBody>();
  _headCollisionTracker = GetComponentInChildren<HeadCollisionTracker>();
  _partsFound = true;
}

BodyPoint* BodyCollisionTracker::SendHealth(const platform::Vec3& point) {
  FindParts();
  if (Player* player = _player.Get()) {
    const GameDataMain* tuning = GameDataMain::Default();
    const float value = tuning ? tuning->healthPointValue : 0.0f;
    // Without game data the gain is 0 and the current height is its own ceiling, so a pickup
    // leaves the height alone. With a gain of 0.5 and a maximum of 3, a height of 2.8 ends at 3,
    // not 3.3.
    const float maxHeight = tuning ? tuning->maxHeight : player->height;
    // The inner max keeps the upper bound from dropping below the lower one, for which std::clamp
    // has no defined result.
    player->height = std::clamp(player->height + value, 0.0f, std::max(maxHeight, 0.0f));
  }
  StretchyBody* body = _stretchyBody.Get();
  if (body) body->HealthUpAnim();
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) {
    head->RecoverModel(false, PlayerAnimationController::AnimType::None);
  }
  if (SoundHolder* sounds = SoundHolder::Default()) {
    sounds->PlayFromSoundPack(GetScene(), "Health");
  }
  return body ? body->GetNearest(point) : nullptr;
}

platform::Vec3 BodyCollisionTracker::GetLowestPoint(
    std::span<const platform::ContactPoint> points) {
  platform::Vec3 lowest = points.front().point;
  for (const platform::ContactPoint& contact : points) {
    if (contact.point.y < lowest.y) lowest = contact.point;
  }
  return lowest;
}

void BodyCollisionTracker::SendDamage(const platform::Contact& contact) {
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(GetScene(), "Auch");
  ProcessCollision(contact);
}

float BodyCollisionTracker::TossSide(const platform::Vec3& cutAt,
                                     const platform::Vec3& cutterCentre,
                                     const platform::Vec3& bodyRoot, const platform::Vec3& right) {
  // Away from the middle of what cut it: an arm from the left kerb sends the piece off to the
  // right. A cutter centred on the body (a gate over the road) sends it the way the body leans.
  const float fromCutter = glm::dot(cutAt - cutterCentre, right);
  // A cut 0.3 to the left of the cutter's middle gives -0.3 and so -1. At 0.02 it is inside the
  // dead zone, and the side of the body root decides; exactly in line with the root counts as
  // right.
  if (std::abs(fromCutter) > TOSS_SIDE_DEAD_ZONE) return fromCutter < 0.0f ? -1.0f : 1.0f;
  return glm::dot(cutAt - bodyRoot, right) < 0.0f ? -1.0f : 1.0f;
}

void BodyCollisionTracker::ProcessCollision(const platform::Contact& contact) {
  if (contact.points.empty()) return;
  const platform::Vec3 at = GetLowestPoint(contact.points);
  // With no collider in the contact the centre stays equal to the cut, so TossSide measures 0 from
  // the cutter and goes by the body's lean.
  platform::Vec3 cutterCentre = at;
  if (const platform::Collider* cutter = contact.thisCollider) {
    cutterCentre = cutter->GetTransform().TransformPoint(cutter->Center());
  }
  // Cut also runs FindParts, so the head tracker can be found below even if this hit comes before
  // the first frame.
  if (!Cut(at, contact.points.front().point, cutterCentre)) {
    // Nothing to cut below the top: the head takes the hit.
    if (HeadCollisionTracker* head = _headCollisionTracker.Get()) head->SendDamage(contact);
    return;
  }
  if (HideAfterPlayer* hiding = HidingOf(contact)) {
    StartRoutine(PauseHiding(hiding, HIDE_PAUSE_SECONDS));
  }
}

CuttedBodyPart* BodyCollisionTracker::Cut(const platform::Vec3& at,
                                          const platform::Vec3& contactPoint,
                                          const platform::Vec3& cutterCentre) {
  FindParts();
  StretchyBody* body = _stretchyBody.Get();
  CuttedBodyPart* piece = body ? body->DamageReaction(at, true, false, true) : nullptr;
  if (!piece) return nullptr;
  if (PieceToss* toss = piece->GetComponent<PieceToss>()) {
    const platform::Transform& runner = GetTransform();
    const platform::PathFollower* follower = _player ? _player->Follower() : nullptr;
    const float speed = follower ? follower->FollowSpeed() : 0.0f;
    // The second argument is the runner's forward direction times its follow speed, or a zero
    // vector when there is no follower.
    toss->Aim(TossSide(at, cutterCentre, runner.Position(), piece->GetTransform().Right()),
              runner.Forward() * speed);
  }
  // Done before the event, so listeners find the head already on the piece.
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) head->MoveHeadTo(*piece);
  OnBodyCutted.Invoke(&piece->GetTransform(), contactPoint);
  return piece;
}

}  // namespace game
