#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The three points of the body that the other parts steer, measure and film. They are children of
// one common parent, so their local positions combine directly.
class PartHolder final : public platform::Component {
 public:
  platform::Transform* Head() const { return _head.Get(); }
  platform::Transform* Middle() const { return _middle.Get(); }
  platform::Transform* Root() const { return _root.Get(); }

 private:
  friend void RegisterRunnerTypes(platform::Registry& registry);

  platform::Ref<platform::Transform> _head;
  platform::Ref<platform::Transform> _middle;
  platform::Ref<platform::Transform> _root;
};

// Whether there is a holder with all three parts still alive: the one check to make before
// reading or moving any of them.
inline bool HasAllParts(const PartHolder* parts) {
  return parts && parts->Head() && parts->Middle() && parts->Root();
}

}  // namespace game
