/*
 * Counts frames in OnFrame while a routine writes the total to the label and clears it, window
 * after window. Both share the frames field, and neither starts counting or writing unless the
 * scene's FrameCounterSwitch is on at the first frame.
 */
#include "game/ui/fps_counter.h"

#include <charconv>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace game {

void FPSCounter::OnFirstFrame() {
  _text = GetComponent<platform::Label>();
  if (!GetScene().System<FrameCounterSwitch>().shown) {
    if (platform::Label* label = _text.Get()) label->SetEnabled(false);
    SetEnabled(false);
    return;
  }
  if (!_text) {
    platform::LogWarning("ui.fps_counter.no_label",
                         "'{}' has an FPSCounter but no Label beside it: nothing will show",
                         Owner().Name());
  }
  _startFrame = GetScene().GetClock().FrameCount();
  StartRoutine(UpdateUI());
}

void FPSCounter::OnFrame() {
  if (GetScene().GetClock().FrameCount() == _startFrame) return;
  ++frames;
}

platform::Routine FPSCounter::UpdateUI() {
  for (;;) {
    co_await platform::Wait{WINDOW_SECONDS};
    WriteCount();
    // Cleared only after the write, so each number covers its own window and not a running total.
    frames = 0;
  }
}

void FPSCounter::WriteCount() {
  platform::Label* label = _text.Get();
  if (!label) return;
  const auto [end, error] = std::to_chars(_digits.data(), _digits.data() + _digits.size(), frames);
  if (error != std::errc()) return;
  // to_chars adds no terminating zero, so the text's length comes from the end pointer it returns.
  label->SetText(std::string_view(_digits.data(), static_cast<std::size_t>(end - _digits.data())));
}

}  // namespace game
