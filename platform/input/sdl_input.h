#pragma once

#include "platform/core/math.h"
#include "platform/input/input_frame_builder.h"

namespace platform {

// The window's size in SDL's window coordinates and its drawable in physical pixels; on a
// high-DPI screen they differ, and the pointer is reported in pixels.
struct WindowMetrics {
  Vec2 windowSize{0.0f};
  Vec2 drawableSize{0.0f};
};

// Feeds one SDL event (a `const SDL_Event*`, passed untyped so that no SDL type reaches this
// header) to the builder. The window loop calls it for every event it polls, then ends the frame
// with InputFrameBuilder::EndFrame. Events that are not input are ignored, and so are the mouse
// events that SDL makes up from touches (and the touches it makes up from the mouse), so a tap
// counts once. Losing focus releases everything. Game controllers are opened as SDL announces
// them (at start and when plugged in later) and closed when unplugged; this needs SDL's game
// controller subsystem initialised.
//
//   while (SDL_PollEvent(&event)) FeedSdlEvent(builder, &event, metrics);
//   input.SetFrame(builder.EndFrame());
//   scene.Frame(seconds);
//   if (recorder.IsOpen()) recorder.Record(seconds, input.Frame());
void FeedSdlEvent(InputFrameBuilder& builder, const void* sdlEvent, const WindowMetrics& metrics);

}  // namespace platform
