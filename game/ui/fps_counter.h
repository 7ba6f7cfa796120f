#pragma once

#include <array>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/ui/label.h"

namespace game {

// Whether the frame counter shows in this scene. Off unless the application asks for it (`--fps`,
// or the debug keys): a player never sees it.
class FrameCounterSwitch final : public platform::SceneSystem {
 public:
  explicit FrameCounterSwitch(platform::Scene& /*scene*/) {}
  bool shown = false;
};

// A diagnostic label: how many frames were drawn in the last second. On the object of the Label it
// writes; the label keeps its authored text until the first second has passed. Where the counter
// is not switched on it hides its label and does nothing more.
class FPSCounter final : public platform::Component {
 public:
  static constexpr float WINDOW_SECONDS = 1.0f;

  // Frames counted since the label was last written.
  int frames = 0;

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // Each window is WINDOW_SECONDS of game time plus the time to the next frame; a paused clock
  // holds the label (frames go on counting).
  platform::Routine UpdateUI();
  void WriteCount();

  platform::Ref<platform::Label> _text;
  // The frame the counter started in opens the first window, as the frame of each write opens
  // the next; it is not one of the window's frames.
  long _startFrame = -1;
  // Room for any int, so that writing the count never touches the heap.
  std::array<char, 16> _digits{};
};

}  // namespace game
