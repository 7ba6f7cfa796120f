#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/contact.h"

namespace game {

class BodyPoint;

// What a pickup or an obstacle talks to when it touches the runner: the tracker of the body part
// it touched. The obstacle hands over the contact as it received it (its own collider on this
// side, the runner's on the other); the pickup hands over where it was absorbed.
class ICollisionTracker {
 public:
  virtual ~ICollisionTracker() = default;

  // An obstacle hit the runner. `contact.points` is never empty.
  virtual void SendDamage(const platform::Contact& contact) = 0;
  // A pickup at `point` (world space) was absorbed: grows the body and returns the body point the
  // pickup should follow. Never nullptr once the body has had its first frame.
  virtual BodyPoint* SendHealth(const platform::Vec3& point) = 0;

 protected:
  ICollisionTracker() = default;
  ICollisionTracker(const ICollisionTracker&) = default;
  ICollisionTracker& operator=(const ICollisionTracker&) = default;
};

// The tracker that a touch on `touched` reaches: the first one on it or its nearest ancestor
// that has one; nullptr when there is none (a knocked-off head, a prop).
inline ICollisionTracker* FindCollisionTracker(const platform::Object& touched) {
  return touched.GetComponentInParent<ICollisionTracker>();
}

}  // namespace game
