#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/data/registry.h"
#include "platform/path/path.h"

namespace game {

// The finish ramp of the level: the path the runner takes once the road ends.
class Finish final : public platform::Component {
 public:
  template <class T>
  static void Describe(platform::TypeBuilder<T>& type) {
    type.Field("_spline", &Finish::_spline, platform::FieldFlags::Required);
  }

  static Finish* Default() { return _default.Get(); }
  platform::Path* Spline() const { return _spline.Get(); }

 protected:
  void OnCreate() override { _default = this; }

 private:
  static inline platform::Ref<Finish> _default;
  platform::Ref<platform::Path> _spline;
};

}  // namespace game
