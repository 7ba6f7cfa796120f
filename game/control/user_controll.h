#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/path/path_follower.h"
#include "platform/render/particle_system.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class BodyCollisionTracker;
class HeadCollisionTracker;
class PartHolder;
class SlideArea;

// The steering controller on the body (below the runner): turns drags into the steer vector,
// keeps it within the limits of the current body height and eases the body's middle and head
// towards it every physics step. After a cut, the head clings to the cut-off piece for
// `stickyDelay` seconds, then breaks free and springs back.
//
// Hears the collision trackers' cut events (HandleOnBodyCutted); the trackers are designer-set
// or, left empty, the runner's own. The finish run and the win posture take over the physics step
// once the runner is in finish mode or has won; they come with the finish.
class UserControll final : public platform::Component {
 public:
  bool IsControllable() const { return _isControllable; }
  // Raises onControllableChange with the value, changed or not.
  void SetIsControllable(bool controllable);
  platform::Event<bool> onControllableChange;

  // The offset of the middle from the root in the body's upright plane (x sideways, y up), in
  // world units; its length is half the steered root-to-head distance.
  platform::Vec2 MiddlePositionVector() const { return _middlePositionVector; }
  // The cut-off piece the head follows, or nullptr.
  platform::Transform* CuttedHead() const { return _cuttedHead.Get(); }

  // A drag step in fractions of the screen (+y up). Ignored while not controllable.
  void HandleSlideDrag(platform::Vec2 step);
  void HandleSlideBeginDrag() {}
  void HandleSlideEndDrag() {}
  // A cut at `worldPoint`: the head follows `piece` for stickyDelay seconds. An empty piece
  // (a new head grown) ends any following at once.
  void HandleOnBodyCutted(platform::Transform* piece, platform::Vec3 worldPoint);

  // Middle and head easing rates, per second of physics time.
  static constexpr float MIDDLE_RATE = 5.0f;
  static constexpr float HEAD_RATE = 3.0f;

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  friend void RegisterControlTypes(platform::Registry& registry);

  void NormalSteering(float step);
  void FollowCuttedHead();
  platform::Routine SetCuttedHead(platform::Ref<platform::Transform> piece);

  platform::Ref<platform::PathFollower> _follower;
  platform::Ref<HeadCollisionTracker> _headCollisionTracker;
  platform::Ref<BodyCollisionTracker> _bodyCollisionTracker;
  platform::Ref<platform::ParticleSystem> _partsOnStick;
  platform::Ref<platform::ParticleSystem> _partsOnBreak;
  bool _isControllable = true;
  platform::Vec2 _middlePositionVector{0.0f};
  platform::Ref<platform::Transform> _cuttedHead;
  platform::Ref<PartHolder> _parts;
  platform::Ref<SlideArea> _slideArea;
};

}  // namespace game
