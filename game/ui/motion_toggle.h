#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// The "reduce motion" switch, on a button: shows the stored choice each time it is enabled (the
// check mark shown when on, an empty circle when off) and flips it on a click.
class MotionToggle final : public platform::Component {
 public:
  // The check mark's alpha while the switch is off.
  static constexpr float OFF_CHECK_ALPHA = 0.0f;

  bool ShowsOn() const { return _showsOn; }
  platform::Button* GetButton() const { return _button.Get(); }
  void HandleOnClick();

 protected:
  void OnFirstFrame() override;
  void OnEnabled() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void Show(bool on);

  platform::Ref<platform::Button> _button;
  platform::Ref<platform::Image> _check;
  bool _showsOn = false;
};

}  // namespace game
