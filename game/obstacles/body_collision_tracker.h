#pragma once

#include <span>

#include "game/obstacles/collision_tracker.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/life.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

class CuttedBodyPart;
class HeadCollisionTracker;
class Player;
class StretchyBody;

// The body's tracker, on the runner beside its Player: a health point grows the body (and a
// new head if it has none); a hit cuts the body at its lowest contact and moves the head onto
// the cut-off piece. A hit nearest the top cuts nothing and knocks the head off instead.
class BodyCollisionTracker final : public platform::Component, public ICollisionTracker {
 public:
  static constexpr float HIDE_PAUSE_SECONDS = 0.5f;
  // Metres aside from the cutter's middle below which it is taken to be centred on the body.
  static constexpr float TOSS_SIDE_DEAD_ZONE = 0.05f;

  void SendDamage(const platform::Contact& contact) override;
  BodyPoint* SendHealth(const platform::Vec3& point) override;

  // Cuts the body at the point nearest `at` (world space): the height is cut, the head moves
  // onto the piece and OnBodyCutted is raised with `contactPoint`. The piece is tossed away from
  // `cutterCentre` (the middle of what cut it; `at` itself when nothing did). nullptr, and
  // nothing happens, when the nearest point is the top one.
  CuttedBodyPart* Cut(const platform::Vec3& at, const platform::Vec3& contactPoint,
                      const platform::Vec3& cutterCentre);
  CuttedBodyPart* Cut(const platform::Vec3& at, const platform::Vec3& contactPoint) {
    return Cut(at, contactPoint, at);
  }

  // +1 to toss a piece cut at `cutAt` to the right (`right`, a unit vector across the road), -1 to
  // the left: away from `cutterCentre`, or, when that is about in line with the cut, the way the
  // body leans from `bodyRoot`.
  static float TossSide(const platform::Vec3& cutAt, const platform::Vec3& cutterCentre,
                        const platform::Vec3& bodyRoot, const platform::Vec3& right);

  // The lowest of the points (smallest y); of equally low ones the first. `points` not empty.
  static platform::Vec3 GetLowestPoint(std::span<const platform::ContactPoint> points);

  // (the cut-off piece, the first contact point) after a hit has cut the body.
  platform::Event<platform::Transform*, platform::Vec3> OnBodyCutted;

 protected:
  void OnFirstFrame() override;

 private:
  void FindParts();
  void ProcessCollision(const platform::Contact& contact);

  bool _partsFound = false;
  platform::Ref<Player> _player;
  platform::Ref<StretchyBody> _stretchyBody;
  platform::Ref<HeadCollisionTracker> _headCollisionTracker;
};

}  // namespace game
