/*
 * Feeds hand-built SDL events one at a time through FeedSdlEvent into an InputFrameBuilder, then
 * checks the pointer and keyboard state that EndFrame returns. The helpers zero a whole SDL_Event
 * and fill in just the fields a case needs, so no window or device takes part. Held keys carry
 * over from one EndFrame to the next, while presses and releases belong to the frame they were fed
 * in, so where a test calls EndFrame matters.
 */
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// A 540×960 window on a 2× screen.
const WindowMetrics HIGH_DPI{.windowSize = {540, 960}, .drawableSize = {1080, 1920}};

// SDL gives finger positions as fractions of the window, 0 to 1. Passing SDL_MOUSE_TOUCHID as the
// touch device marks the event as one SDL made from a mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Takes window coordinates, not drawable pixels. SDL_TOUCH_MOUSEID in which marks a click that SDL
// made from a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlInput, F11ReadsAsItsOwnKey) {
  InputFrameBuilder builder;
  const SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_F11);
  FeedSdlEvent(builder, &down, HIGH_DPI);
  EXPECT_TRUE(builder.EndFrame().keys.WentDown(Key::F11));
}

TEST(SdlInput, TouchesAreScaledFromNormalisedToDrawablePixels) {
  InputFrameBuilder builder;
  const SDL_Event down = Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
  const SDL_Event move = Finger(SDL_FINGERMOTION, 3, 0.75f, 0.25f);
  FeedSdlEvent(builder, &down, HIGH_DPI);
  FeedSdlEvent(builder, &move, HIGH_DPI);
  const PointerState p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.wentDown);
  // 0.75 × 1080 = 810 and 0.25 × 1920 = 480. The delta counts from the press in the same frame:
  // (0.75 - 0.5) × 1080 = 270.
  EXPECT_EQ(p.position, Vec2(810, 480));
  EXPECT_EQ(p.delta, Vec2(270, 0));
}

TEST(SdlInput, TheMouseIsReportedInPhysicalPixels) {
  InputFrameBuilder builder;
  const SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, 100, 200);
  const SDL_Event move = Motion(110, 190);
  FeedSdlEvent(builder, &down, HIGH_DPI);
  FeedSdlEvent(builder, &move, HIGH_DPI);
  const PointerState p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.down);
  // The scale is 1080 / 540 = 2, so (110, 190) becomes (220, 380) and the move of (10, -10)
  // becomes (20, -20).
  EXPECT_EQ(p.position, Vec2(220, 380));
  EXPECT_EQ(p.delta, Vec2(20, -20));
}

TEST(SdlInput, EventsSdlMakesUpFromTheOtherDeviceCountOnce) {
  InputFrameBuilder builder;
  // A tap on a touch screen arrives as a finger and as a made-up left click.
  const SDL_Event events[] = {
      Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f),
      Button(SDL_MOUSEBUTTONDOWN, 54, 96, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
      Motion(300, 300, SDL_TOUCH_MOUSEID),
      Finger(SDL_FINGERUP, 1, 0.1f, 0.1f),
      Button(SDL_MOUSEBUTTONUP, 54, 96, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
      // And a click may come with a made-up touch.
      Finger(SDL_FINGERDOWN, 9, 0.9f, 0.9f, SDL_MOUSE_TOUCHID),
  };
  for (const SDL_Event& e : events) FeedSdlEvent(builder, &e, HIGH_DPI);
  const PointerState p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.wentDown);
  EXPECT_TRUE(p.wentUp);
  EXPECT_FALSE(p.down);
  // The real finger's place, 0.1 × 1080 and 0.1 × 1920. Had the made-up motion counted, the
  // position or delta would show (300, 300) scaled; had the last touch counted, the pointer would
  // still be down, as nothing lifts it.
  EXPECT_EQ(p.position, Vec2(108, 192));
  EXPECT_EQ(p.delta, Vec2(0, 0));
}

TEST(SdlInput, OnlyTheLeftButtonIsThePointer) {
  InputFrameBuilder builder;
  const SDL_Event right = Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  FeedSdlEvent(builder, &right, HIGH_DPI);
  EXPECT_FALSE(builder.EndFrame().pointer.wentDown);
}

TEST(SdlInput, KeysMapToOurCodesAndRepeatsAreNotPresses) {
  InputFrameBuilder builder;
  const SDL_Event events[] = {
      KeyEvent(SDL_KEYDOWN, SDLK_LEFT), KeyEvent(SDL_KEYDOWN, SDLK_SPACE),
      KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER), KeyEvent(SDL_KEYDOWN, SDLK_q),  // not one of ours
  };
  for (const SDL_Event& e : events) FeedSdlEvent(builder, &e, HIGH_DPI);
  KeyboardState k = builder.EndFrame().keys;
  EXPECT_TRUE(k.WentDown(Key::Left));
  EXPECT_TRUE(k.WentDown(Key::Space));
  EXPECT_TRUE(k.WentDown(Key::Enter));

  // Left was never released, so it is still held from the first frame when this repeat arrives.
  const SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_LEFT, 1);
  const SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_SPACE);
  FeedSdlEvent(builder, &repeat, HIGH_DPI);
  FeedSdlEvent(builder, &up, HIGH_DPI);
  k = builder.EndFrame().keys;
  EXPECT_FALSE(k.WentDown(Key::Left));
  EXPECT_TRUE(k.Held(Key::Left));
  EXPECT_TRUE(k.WentUp(Key::Space));
}

TEST(SdlInput, LosingFocusReleasesWhatIsHeld) {
  InputFrameBuilder builder;
  const SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  FeedSdlEvent(builder, &down, HIGH_DPI);
  // Closes the frame with the press, so the release is seen against a key already held from an
  // earlier frame.
  builder.EndFrame();
  FeedSdlEvent(builder, &focus, HIGH_DPI);
  const KeyboardState k = builder.EndFrame().keys;
  EXPECT_FALSE(k.Held(Key::Right));
  EXPECT_TRUE(k.WentUp(Key::Right));
}

}  // namespace
}  // namespace platform
