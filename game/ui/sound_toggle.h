#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// A switch for one of the player's sound outputs, on a button: shows the stored choice each time
// it is enabled (the icon bright, or dimmed under the off mark) and flips it on a click.
class SoundToggle final : public platform::Component {
 public:
  // The icon's alpha while its output is off.
  static constexpr float OFF_ICON_ALPHA = 0.55f;

  platform::AudioOutput Output() const { return _output; }
  // What the switch shows.
  bool ShowsOn() const { return _showsOn; }
  platform::Button* GetButton() const { return _button.Get(); }
  void HandleOnClick();

 protected:
  void OnCreate() override;
  void OnEnabled() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void Show(bool on);

  platform::AudioOutput _output = platform::AudioOutput::Music;
  platform::Ref<platform::Button> _button;
  platform::Ref<platform::Image> _icon;
  platform::Ref<platform::Image> _offMark;
  bool _showsOn = true;
};

}  // namespace game
