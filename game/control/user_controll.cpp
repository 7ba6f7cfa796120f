#include "game/control/user_controll.h"

#include "game/core/game_data_main.h"
#include "game/obstacles/body_collision_tracker.h"
#include "game/obstacles/head_collision_tracker.h"
#include "game/runner/part_holder.h"
#include "game/runner/player.h"
#include "game/runner/slide_area.h"
#include "game/runner/steering_limits.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

namespace game {
namespace {

// Where the player looks from: the main render camera, else the object tagged as it.
bool MainCameraPosition(platform::Scene& scene, platform::Vec3& position) {
  if (platform::Camera* camera = platform::Camera::Main(scene)) {
    position = camera->GetTransform().Position();
    return true;
  }
  if (platform::Object* tagged = scene.FindWithTag("MainCamera")) {
    position = tagged->GetTransform().Position();
    return true;
  }
  return false;
}

}  // namespace

void UserControll::SetIsControllable(bool controllable) {
  _isControllable = controllable;
  if (onControllableChange.HasSubscribers()) onControllableChange.Invoke(controllable);
}

void UserControll::OnFirstFrame() {
  if (SlideArea* slide = SlideArea::Default()) {
    _slideArea = slide;
    slide->onDrag.Subscribe(*this, [this](platform::Vec2 step) { HandleSlideDrag(step); });
    slide->onBeginDrag.Subscribe(*this, [this] { HandleSlideBeginDrag(); });
    slide->onEndDrag.Subscribe(*this, [this] { HandleSlideEndDrag(); });
  }
  if (!_bodyCollisionTracker) _bodyCollisionTracker = GetComponentInParent<BodyCollisionTracker>();
  if (!_headCollisionTracker && _bodyCollisionTracker) {
    _headCollisionTracker =
        _bodyCollisionTracker->GetComponentInChildren<HeadCollisionTracker>(true);
  }
  auto follow = [this](platform::Transform* piece, platform::Vec3 point) {
    HandleOnBodyCutted(piece, point);
  };
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) {
    head->OnHeadCutted.Subscribe(*this, follow);
  }
  if (BodyCollisionTracker* body = _bodyCollisionTracker.Get()) {
    body->OnBodyCutted.Subscribe(*this, follow);
  }
  _parts = GetComponentInParent<PartHolder>();
  PartHolder* parts = _parts.Get();
  const GameDataMain* tuning = GameDataMain::Default();
  if (!HasAllParts(parts) || !tuning) return;
  const platform::Vec3 root = parts->Root()->Position();
  parts->Head()->SetPosition(root + platform::VEC3_UP * tuning->startHeight);
  parts->Middle()->SetPosition(root + platform::VEC3_UP * (tuning->startHeight * 0.5f));
  const platform::Vec3 offset = parts->Middle()->Position() - root;
  _middlePositionVector = {offset.x, offset.y};
}

void UserControll::OnDestroyed() {
  if (SlideArea* slide = _slideArea.Get()) {
    slide->onDrag.UnsubscribeAll(*this);
    slide->onBeginDrag.UnsubscribeAll(*this);
    slide->onEndDrag.UnsubscribeAll(*this);
  }
  if (HeadCollisionTracker* head = _headCollisionTracker.Get()) {
    head->OnHeadCutted.UnsubscribeAll(*this);
  }
  if (BodyCollisionTracker* body = _bodyCollisionTracker.Get()) {
    body->OnBodyCutted.UnsubscribeAll(*this);
  }
}

void UserControll::HandleSlideDrag(platform::Vec2 step) {
  if (!_isControllable) return;
  const GameDataMain* tuning = GameDataMain::Default();
  if (!tuning) return;
  _middlePositionVector += step * tuning->slideSensitivity;
}

void UserControll::OnPhysicsStep() {
  const Player* player = Player::Default();
  // The finish run and the win posture own the body from here; they come with the finish.
  if (player && (player->IsWin() || player->IsFinishMode())) return;
  if (_cuttedHead) {
    FollowCuttedHead();
    return;
  }
  NormalSteering(GetScene().GetClock().DeltaTime());
}

void UserControll::NormalSteering(float step) {
  const GameDataMain* tuning = GameDataMain::Default();
  const Player* player = Player::Default();
  if (!tuning || !player) return;
  _middlePositionVector = ClampHeadPositionVector(
      _middlePositionVector,
      SteeringLimitsFor(player->height, tuning->minHeight, tuning->stretchScale));
  if (!_isControllable) return;
  PartHolder* parts = _parts.Get();
  if (!HasAllParts(parts)) return;
  platform::Transform& middle = *parts->Middle();
  platform::Transform& head = *parts->Head();
  const platform::Vec3 middleTarget =
      parts->Root()->LocalPosition() +
      platform::Vec3(_middlePositionVector.x, _middlePositionVector.y, 0.0f);
  middle.SetLocalPosition(
      platform::LerpClamped(middle.LocalPosition(), middleTarget, MIDDLE_RATE * step));
  const platform::Vec3 headTarget =
      middle.LocalPosition() + platform::Vec3(0.0f, glm::length(_middlePositionVector), 0.0f);
  head.SetLocalPosition(platform::LerpClamped(head.LocalPosition(), headTarget, HEAD_RATE * step));
}

void UserControll::FollowCuttedHead() {
  PartHolder* parts = _parts.Get();
  platform::Transform* piece = _cuttedHead.Get();
  if (!HasAllParts(parts) || !piece) return;
  parts->Head()->SetPosition(piece->Position());
  parts->Middle()->SetPosition((parts->Root()->Position() + parts->Head()->Position()) * 0.5f);
}

void UserControll::HandleOnBodyCutted(platform::Transform* piece, platform::Vec3 worldPoint) {
  if (piece) {
    if (platform::ParticleSystem* stick = _partsOnStick.Get()) {
      stick->GetTransform().SetPosition(worldPoint);
      stick->Play();
    }
  }
  // Routines belong to this component: they stop with it, and never touch a destroyed piece.
  StartRoutine(SetCuttedHead(platform::Ref<platform::Transform>(piece)));
}

platform::Routine UserControll::SetCuttedHead(platform::Ref<platform::Transform> piece) {
  _cuttedHead = piece;
  const GameDataMain* tuning = GameDataMain::Default();
  co_await platform::Wait{tuning ? tuning->stickyDelay : 0.0f};
  PartHolder* parts = _parts.Get();
  platform::ParticleSystem* breakFree = _partsOnBreak.Get();
  if (_cuttedHead && breakFree && parts && parts->Head()) {
    platform::Transform& particles = breakFree->GetTransform();
    particles.SetPosition(parts->Head()->Position());
    platform::Vec3 camera;
    if (MainCameraPosition(GetScene(), camera)) {
      const platform::Vec3 target = camera + platform::VEC3_UP * 5.0f;
      // Looking at a point on top of itself has no direction.
      if (glm::length(target - particles.Position()) > 1e-5f) particles.LookAt(target);
    }
    breakFree->Play();
  }
  _cuttedHead.Reset();
}

}  // namespace game
