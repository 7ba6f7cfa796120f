#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/path/path.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The finish ramp of the level: the path the runner takes once the road ends.
class Finish final : public platform::Component {
 public:
  static Finish* Default() { return _default.Get(); }
  platform::Path* Spline() const { return _spline.Get(); }

 protected:
  void OnCreate() override { _default = this; }

 private:
  friend void RegisterFinishTypes(platform::Registry& registry);

  static inline platform::Ref<Finish> _default;
  platform::Ref<platform::Path> _spline;
};

}  // namespace game
