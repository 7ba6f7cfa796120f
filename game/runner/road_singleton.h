#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/path/path.h"

namespace game {

// Gives the rest of the game the level's road path.
class RoadSingleton final : public platform::Component {
 public:
  static RoadSingleton* Default() { return _default.Get(); }
  platform::Path* Spline() const { return _spline.Get(); }

 protected:
  void OnCreate() override {
    _default = this;
    _spline = GetComponent<platform::Path>();
  }

 private:
  static inline platform::Ref<RoadSingleton> _default;
  platform::Ref<platform::Path> _spline;
};

}  // namespace game
