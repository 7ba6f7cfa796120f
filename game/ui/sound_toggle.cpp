#include "game/ui/sound_toggle.h"

#include "game/audio/sound_settings.h"
#include "platform/core/scene.h"

namespace game {

void SoundToggle::OnCreate() {
  if (_button) _button->onClick.Subscribe(*this, [this] { HandleOnClick(); });
}

void SoundToggle::OnEnabled() {
  // Only read here: a stored odd value stays as it is until the player flips the switch.
  Show(SoundEnabled(GetScene(), _output));
}

void SoundToggle::HandleOnClick() {
  const bool on = !SoundEnabled(GetScene(), _output);
  SetSoundEnabled(GetScene(), _output, on);
  Show(on);
}

void SoundToggle::Show(bool on) {
  _showsOn = on;
  if (_icon) {
    platform::Color color = _icon->GetColor();
    color.a = on ? 1.0f : OFF_ICON_ALPHA;
    _icon->SetColor(color);
  }
  if (_offMark) _offMark->SetEnabled(!on);
}

}  // namespace game
