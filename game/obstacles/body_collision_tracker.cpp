#include "game/obstacles/body_collision_tracker.h"

#include <algorithm>

#include "game/audio/sound_holder.h"
#include "game/body/cutted_body_part.h"
#include "game/body/stretchy_body.h"
#include "game/core/game_data_main.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/obstacles/hide_after_player.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace game {

void BodyCollisionTracker::OnFirstFrame() { FindParts(); }

// A touch can come before this tracker's first frame (the runner placed on a pickup).
void BodyCollisionTracker::FindParts() {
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
    const float maxHeight = tuning ? tuning->maxHeight : player->height;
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

void BodyCollisionTracker::ProcessCollision(const platform::Contact& contact) {
  if (contact.points.empty()) return;
  if (!Cut(GetLowestPoint(contact.points), contact.points.front().point)) {
    // Nothing to cut below the top: the head takes the hit.
    if (HeadCollisionTracker* head = _headCollisionTracker.Get()) head->SendDamage(contact);
    return;
  }
  if (HideAfterPlayer* hiding = HidingOf(contact)) {
    StartRoutine(PauseHiding(hiding, HIDE_PAUSE_SECONDS));
  }
}

CuttedBodyPart* BodyCollisionTracker::Cut(const platform::Vec3& at,
                                          const platform::Vec3& contactPoint) {
  FindParts();
  StretchyBody* body = _stretchyBody.Get();
  CuttedBodyPart* piece = body ? body->DamageReaction(at, true, false, true) : nullptr;
  if (!piece) return nullptr;
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) head->MoveHeadTo(*piece);
  OnBodyCutted.Invoke(&piece->GetTransform(), contactPoint);
  return piece;
}

}  // namespace game
