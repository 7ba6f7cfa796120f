/*
 * Feeds raw mouse, touch, key and pad events to an InputFrameBuilder and checks the state that
 * EndFrame hands back for the frame. The tests post events, close the frame with EndFrame, and
 * read the pointer, keys or stick from its result. Presses, releases and deltas belong to the
 * frame they happened in and must be gone from the next one, while held keys, a pressed pointer
 * and the position carry over. A builder is local to its test, so no state passes between them.
 * The last test checks the key names instead.
 */
#include "platform/input/input_frame_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

TEST(InputFrameBuilder, PressAndReleaseWithinOneFrameReadBoth) {
  InputFrameBuilder builder;
  // Gives the mouse a known place before the frame under test. The delta expected below is
  // measured from here: (30, 12) - (10, 10) = (20, 2), so the step that arrives with the release
  // counts too.
  builder.MouseMoved({10, 10});
  builder.EndFrame();

  builder.MouseDown({10, 10});
  builder.MouseMoved({20, 10});
  builder.MouseUp({30, 12});
  const PointerState p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.wentDown);
  EXPECT_TRUE(p.wentUp);
  EXPECT_FALSE(p.down);
  EXPECT_TRUE(p.present);
  EXPECT_EQ(p.position, Vec2(30, 12));
  EXPECT_EQ(p.delta, Vec2(20, 2));

  const PointerState next = builder.EndFrame().pointer;
  EXPECT_FALSE(next.wentDown);
  EXPECT_FALSE(next.wentUp);
  EXPECT_EQ(next.delta, Vec2(0, 0));
  EXPECT_TRUE(next.present) << "the mouse is still over the window";
}

TEST(InputFrameBuilder, DragDeltasAddUpWithinAFrameAndStartOverAfterIt) {
  InputFrameBuilder builder;
  builder.TouchDown(7, {100, 500});
  builder.TouchMoved(7, {103, 490});
  builder.TouchMoved(7, {110, 470});
  const PointerState first = builder.EndFrame().pointer;
  EXPECT_TRUE(first.wentDown);
  EXPECT_TRUE(first.down);
  EXPECT_EQ(first.delta, Vec2(10, -30)) << "the landing point is not a move";

  // Measured from where the last frame ended, not from the landing point: (111, 460) - (110, 470)
  // = (1, -10).
  builder.TouchMoved(7, {111, 460});
  const PointerState second = builder.EndFrame().pointer;
  EXPECT_FALSE(second.wentDown);
  EXPECT_EQ(second.delta, Vec2(1, -10));
  EXPECT_EQ(second.position, Vec2(111, 460));
}

TEST(InputFrameBuilder, LaterFingersAreIgnoredUntilTheFirstLifts) {
  InputFrameBuilder builder;
  builder.TouchDown(1, {100, 100});
  builder.TouchDown(2, {400, 400});
  builder.TouchMoved(2, {450, 450});
  builder.TouchUp(2, {450, 450});
  PointerState p = builder.EndFrame().pointer;
  EXPECT_EQ(p.position, Vec2(100, 100));
  EXPECT_EQ(p.delta, Vec2(0, 0));
  EXPECT_TRUE(p.down);
  EXPECT_FALSE(p.wentUp) << "the second finger's lift is not the pointer's";

  builder.TouchDown(3, {300, 300});
  // The lift itself carries the finger 5 px to the right of where it landed, and that last step
  // still shows in the delta.
  builder.TouchUp(1, {105, 100});
  p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.wentUp);
  EXPECT_FALSE(p.down);
  EXPECT_EQ(p.delta, Vec2(5, 0));

  // Finger 3 went down while finger 1 owned the pointer: it does not take over.
  builder.TouchMoved(3, {320, 300});
  p = builder.EndFrame().pointer;
  EXPECT_FALSE(p.down);
  EXPECT_EQ(p.delta, Vec2(0, 0));

  // Finger 3 has still not lifted here. An ignored finger must not block the next one that lands
  // while the pointer is free.
  builder.TouchDown(4, {50, 60});
  p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.wentDown);
  EXPECT_EQ(p.position, Vec2(50, 60));
}

TEST(InputFrameBuilder, TheMouseIsIgnoredDuringATouchAndTheTouchDuringAMouseDrag) {
  InputFrameBuilder builder;
  builder.TouchDown(1, {100, 100});
  builder.MouseMoved({300, 300});
  builder.MouseDown({300, 300});
  builder.MouseUp({300, 300});
  PointerState p = builder.EndFrame().pointer;
  EXPECT_EQ(p.position, Vec2(100, 100));
  EXPECT_TRUE(p.down);
  EXPECT_FALSE(p.wentUp);

  builder.TouchUp(1, {100, 100});
  // Closes the frame of the lift, so that the mouse press below begins with the pointer free and
  // takes it over.
  builder.EndFrame();
  builder.MouseDown({200, 200});
  builder.TouchDown(2, {10, 10});
  builder.TouchUp(2, {10, 10});
  p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.down);
  EXPECT_EQ(p.position, Vec2(200, 200));
}

TEST(InputFrameBuilder, ALiftedTouchIsPresentForItsFrameOnly) {
  InputFrameBuilder builder;
  EXPECT_FALSE(builder.EndFrame().pointer.present);
  builder.TouchDown(1, {100, 200});
  EXPECT_TRUE(builder.EndFrame().pointer.present);
  builder.TouchUp(1, {100, 200});
  const PointerState lifted = builder.EndFrame().pointer;
  EXPECT_TRUE(lifted.present);
  EXPECT_TRUE(lifted.wentUp);
  EXPECT_EQ(lifted.position, Vec2(100, 200));
  EXPECT_FALSE(builder.EndFrame().pointer.present);
}

TEST(InputFrameBuilder, AMouseReenteringTheWindowDoesNotJump) {
  InputFrameBuilder builder;
  builder.MouseMoved({10, 10});
  builder.MouseLeft();
  // Read in mid-frame, before EndFrame. Leaving and coming back share one frame here; without a
  // fresh start on re-entry the delta would be (490, 0).
  EXPECT_FALSE(builder.Current().pointer.present);
  builder.MouseMoved({500, 10});
  const PointerState p = builder.EndFrame().pointer;
  EXPECT_TRUE(p.present);
  EXPECT_EQ(p.delta, Vec2(0, 0));
}

TEST(InputFrameBuilder, KeysReadPressesAndReleasesOfTheFrame) {
  InputFrameBuilder builder;
  builder.KeyDown(Key::Space);
  builder.KeyUp(Key::Space);
  builder.KeyDown(Key::Left);
  KeyboardState k = builder.EndFrame().keys;
  EXPECT_TRUE(k.WentDown(Key::Space));
  EXPECT_TRUE(k.WentUp(Key::Space));
  EXPECT_FALSE(k.Held(Key::Space));
  EXPECT_TRUE(k.Held(Key::Left));
  EXPECT_TRUE(k.WentDown(Key::Left));

  builder.KeyDown(Key::Left, /*repeat=*/true);
  builder.KeyDown(Key::Left);
  k = builder.EndFrame().keys;
  EXPECT_TRUE(k.Held(Key::Left));
  EXPECT_FALSE(k.WentDown(Key::Left)) << "auto-repeat and a second down are not new presses";

  builder.KeyUp(Key::Right);
  EXPECT_FALSE(builder.EndFrame().keys.WentUp(Key::Right)) << "never pressed";
}

TEST(InputFrameBuilder, LosingFocusReleasesThePointerAndEveryKey) {
  InputFrameBuilder builder;
  builder.MouseDown({40, 50});
  builder.KeyDown(Key::Right);
  builder.KeyDown(Key::Up);
  builder.EndFrame();

  builder.ReleaseAll();
  const InputFrame f = builder.EndFrame();
  EXPECT_TRUE(f.pointer.wentUp);
  EXPECT_FALSE(f.pointer.down);
  // The held keys are a bit mask, so comparing with zero covers every key at once.
  EXPECT_EQ(f.keys.held, 0u);
  EXPECT_TRUE(f.keys.WentUp(Key::Right));
  EXPECT_TRUE(f.keys.WentUp(Key::Up));

  builder.MouseUp({40, 50});
  EXPECT_FALSE(builder.EndFrame().pointer.wentUp) << "the late release is not a second one";
}

TEST(InputFrameBuilder, UnpluggingAControllerReleasesWhatItHeldAndNoKeyboardKey) {
  InputFrameBuilder builder;
  // Left comes from the keyboard, Right and PadA from the pad, yet they share one key state. The
  // builder has to know which device holds a key to release the right ones in PadLost.
  builder.KeyDown(Key::Left);
  builder.PadButtonDown(Key::Right);
  builder.PadButtonDown(Key::PadA);
  builder.StickMoved(StickAxis::X, 1.0f);
  EXPECT_EQ(builder.EndFrame().stick, Vec2(1, 0));

  builder.PadLost();
  const InputFrame f = builder.EndFrame();
  EXPECT_TRUE(f.keys.Held(Key::Left)) << "the keyboard's key is still held";
  EXPECT_TRUE(f.keys.WentUp(Key::Right));
  EXPECT_TRUE(f.keys.WentUp(Key::PadA));
  EXPECT_EQ(f.stick, Vec2(0));
}

TEST(InputFrameBuilder, AStickReadingThatIsNotANumberCentresIt) {
  InputFrameBuilder builder;
  builder.StickMoved(StickAxis::Y, 1.0f);
  // Just the axis that got the bad reading goes to 0; Y keeps its push. A NaN let through would
  // also make the frame unequal to itself.
  builder.StickMoved(StickAxis::X, std::nanf(""));
  EXPECT_EQ(builder.EndFrame().stick, Vec2(0, 1));
}

// Walks the values from 0 to KEY_COUNT - 1, so the enum must have no gaps and a new key needs a
// name of its own that works in both directions.
TEST(KeyNames, RoundTripEveryKey) {
  for (int i = 0; i < KEY_COUNT; ++i) {
    const auto key = static_cast<Key>(i);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyFromName("space"), std::nullopt) << "names are exact";
}

}  // namespace
}  // namespace platform
