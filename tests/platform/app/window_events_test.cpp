/*
 * Checks how SDL events turn into pointer, key and pause state. Hand-made events go through
 * HandleWindowEvent with the fixture's metrics, builder and focus; Frame then closes the builder's
 * batch, hands it to Input and runs the scene. The clock's pause can be read straight after Feed,
 * but pointer, key and went-away state is read after a Frame.
 */
#include "platform/app/window_events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// A 540×960 window on a 2× screen.
const WindowMetrics HIGH_DPI{.windowSize = {540, 960}, .drawableSize = {1080, 1920}};

SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The relative fields stay zero, so the delta a test expects has to come from successive
// positions.
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Window(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

// The window loop's frame without the window: events in, Input set, the scene's frame run.
class WindowEventsTest : public testing::Test {
 protected:
  bool Feed(const SDL_Event& event) { return HandleWindowEvent(&event, HIGH_DPI, builder, focus); }
  // Input gets its frame before the scene runs, so that components see this batch and not the last
  // one.
  void Frame() {
    scene.System<Input>().SetFrame(builder.EndFrame());
    scene.Frame(1.0 / 60.0);
  }
  const PointerState& Pointer() { return scene.System<Input>().Pointer(); }

  // Members are built in this order, and focus needs the scene to exist already.
  Scene scene;
  InputFrameBuilder builder;
  FocusPause focus{scene};
};

TEST_F(WindowEventsTest, ADragReachesTheGameInPixels) {
  EXPECT_FALSE(Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 200)));
  Frame();
  EXPECT_TRUE(Pointer().wentDown);
  // Window units times 1080 / 540 = 2: (100, 200) becomes (200, 400).
  EXPECT_EQ(Pointer().position, Vec2(200, 400));

  Feed(Motion(110, 200));
  Feed(Motion(130, 190));
  Frame();
  EXPECT_FALSE(Pointer().wentDown);
  EXPECT_TRUE(Pointer().down);
  // Both motions add up within the frame: from (100, 200) to (130, 190) is (30, -10), doubled to
  // (60, -20).
  EXPECT_EQ(Pointer().delta, Vec2(60, -20));

  Feed(Button(SDL_MOUSEBUTTONUP, 130, 190));
  Frame();
  EXPECT_TRUE(Pointer().wentUp);
  EXPECT_FALSE(Pointer().down);
}

TEST_F(WindowEventsTest, LosingFocusPausesTheGameAndLiftsWhatWasHeld) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, 100, 200));
  Feed(Key(SDL_KEYDOWN, SDLK_SPACE));
  Frame();
  ASSERT_TRUE(Pointer().down);

  // No button-up or key-up is fed, so the release seen below has to come from losing focus.
  Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_TRUE(scene.GetClock().Paused());
  EXPECT_FALSE(Pointer().down);
  EXPECT_TRUE(Pointer().wentUp);
  EXPECT_FALSE(scene.System<Input>().KeyHeld(Key::Space));

  Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  EXPECT_FALSE(scene.GetClock().Paused());
}

TEST_F(WindowEventsTest, MinimisingPausesAndRestoringResumes) {
  Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(scene.GetClock().Paused());
  Feed(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(scene.GetClock().Paused());
}

TEST_F(WindowEventsTest, AGameThatPausedItselfStaysPausedAfterFocusReturns) {
  // The game's own pause comes first; the return of focus may undo just the pause that losing it
  // caused.
  scene.GetClock().SetPaused(true);
  Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(scene.GetClock().Paused());
}

struct AwayCase {
  const char* name;
  Uint8 away;
  Uint8 back;
};

class LeavingTheWindow : public WindowEventsTest, public testing::WithParamInterface<AwayCase> {};

// Going and coming back may arrive in one batch of events (a browser draws nothing while its tab
// is hidden): the frame after still hears that the player went away, and only that frame.
TEST_P(LeavingTheWindow, HoldsTheClockUntilBackAndTellsTheNextFrame) {
  // A plain frame first, so that the events below fall between two frames.
  Frame();
  Feed(Window(GetParam().away));
  EXPECT_TRUE(scene.GetClock().Paused());
  Feed(Window(GetParam().back));
  EXPECT_FALSE(scene.GetClock().Paused());
  Frame();
  EXPECT_TRUE(scene.System<Input>().WentAway());
  // A second frame with no new events: the news must not stick.
  Frame();
  EXPECT_FALSE(scene.System<Input>().WentAway());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheWindow,
    testing::Values(AwayCase{"FocusLost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                    AwayCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                    AwayCase{"BrowserTabHidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}),
    named_cases::CaseName{});

TEST_F(WindowEventsTest, StayingInTheWindowTellsNoFrameItWentAway) {
  Feed(Motion(10, 10));
  Frame();
  Frame();
  EXPECT_FALSE(scene.System<Input>().WentAway());
}

TEST_F(WindowEventsTest, CloseAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(Feed(quit));
}

}  // namespace
}  // namespace platform
