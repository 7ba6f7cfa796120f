// A game controller steers through SDL's own queue: a virtual controller plugged in during the
// run, its events fed to the frame builder as the window loop feeds them, the body swayed by the
// same drag path as the keys and the pointer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/core/ui_manager.h"
#include "game/runner/slide_area.h"
#include "platform/input/input.h"
#include "platform/input/input_frame_builder.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_input.h"
#include "tests/game/runner/runner_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::Vec2;

// What the virtual controller does from `from` to `to` (game seconds); centred and released
// outside.
struct PadPush {
  double from = 0.0;
  double to = 0.0;
  Sint16 axisX = 0;  // SDL's units, +y down
  Sint16 axisY = 0;
  SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
};

// Plugs a virtual controller in at its first frame and plays `push` on it, reading back the
// frames the builder makes of SDL's events.
class VirtualPadSource final : public platform::InputSource {
 public:
  // `connected` is set once the game has opened the controller.
  VirtualPadSource(PadPush push, bool* connected) : _push(push), _connected(connected) {}
  ~VirtualPadSource() override {
    if (_device >= 0) SDL_JoystickDetachVirtual(_device);
  }

  platform::InputFrame FrameAt(double gameSeconds) override {
    if (_device < 0) Attach();
    // The plug-in event first, so that a push in the frame of plugging in counts.
    Poll();
    if (SDL_Joystick* stick = Opened()) {
      *_connected = true;
      const bool on = gameSeconds >= _push.from && gameSeconds < _push.to;
      SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, on ? _push.axisX : 0);
      SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, on ? _push.axisY : 0);
      if (_push.button != SDL_CONTROLLER_BUTTON_INVALID) {
        SDL_JoystickSetVirtualButton(stick, _push.button, on ? 1 : 0);
      }
    }
    Poll();
    return _builder.EndFrame();
  }

 private:
  void Poll() {
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) platform::FeedSdlEvent(_builder, &event, {});
  }

  void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    _device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(_device, 0) << SDL_GetError();
  }

  // The joystick behind the controller the event handler opened, once it has.
  SDL_Joystick* Opened() const {
    if (_device < 0) return nullptr;
    SDL_GameController* pad =
        SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(_device));
    return pad ? SDL_GameControllerGetJoystick(pad) : nullptr;
  }

  PadPush _push;
  bool* _connected;
  int _device = -1;
  platform::InputFrameBuilder _builder;
};

// The game clock's time when the run's input source takes over.
constexpr double PUSH_FROM = 0.001;
constexpr double PUSH_SECONDS = 0.2;
const Vec2 UPRIGHT{0.0f, 1.0f};

// The middle's offset after a run in which the source made at the run's start time plays.
Vec2 SwayAfter(const std::function<std::unique_ptr<platform::InputSource>(double)>& makeSource) {
  test::RunnerScene runner;
  EXPECT_TRUE(runner.Load()) << runner.game.errors;
  runner.Steps(2);
  Found(UIManager::Default(), "UIManager").SetCurentState(UIManager::State::Process);
  runner.Steps(10);
  runner.Scene().System<platform::Input>().SetSource(
      makeSource(runner.Scene().GetClock().TimeAsDouble()));
  runner.Steps(30);
  return runner.Controller().MiddlePositionVector();
}

Vec2 SwayWithKey(platform::Key key) {
  return SwayAfter([key](double now) {
    platform::InputScript script;
    script.KeyDown(now + PUSH_FROM, key).KeyUp(now + PUSH_FROM + PUSH_SECONDS, key);
    return std::make_unique<platform::InputScript>(std::move(script));
  });
}

struct PadCase {
  const char* name;
  PadPush push;  // times relative to the run's start
  platform::Key likeKey;
  // The share of the key's sway the push makes.
  float share = 1.0f;
};

class GamepadSteering : public testing::TestWithParam<PadCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
};

TEST_P(GamepadSteering, SwaysTheBodyLikeTheEquivalentDrag) {
  const PadCase& c = GetParam();
  bool connected = false;
  const Vec2 sway = SwayAfter([&](double now) {
    PadPush push = c.push;
    push.from += now;
    push.to += now;
    return std::make_unique<VirtualPadSource>(push, &connected);
  });
  ASSERT_TRUE(connected) << "the controller plugged in during the run was never opened";
  const Vec2 expected = UPRIGHT + c.share * (SwayWithKey(c.likeKey) - UPRIGHT);
  EXPECT_NEAR(sway.x, expected.x, 0.02f);
  EXPECT_NEAR(sway.y, expected.y, 0.02f);
}

constexpr Sint16 FULL = 32767;
constexpr PadPush Push(Sint16 x, Sint16 y,
                       SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID) {
  return {PUSH_FROM, PUSH_FROM + PUSH_SECONDS, x, y, button};
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, GamepadSteering,
    testing::Values(
        PadCase{"StickFullRightLikeTheRightKey", Push(FULL, 0), platform::Key::Right},
        PadCase{"StickFullLeftLikeTheLeftKey", Push(-FULL - 1, 0), platform::Key::Left},
        PadCase{"StickFullUpStretchesLikeTheUpKey", Push(0, -FULL - 1), platform::Key::Up},
        // 0.6 of the way is half of the reach past the 0.2 dead zone.
        PadCase{"StickPartWayRightHalfAsFar", Push(FULL * 6 / 10, 0), platform::Key::Right, 0.5f},
        PadCase{"StickInsideTheDeadZoneRests", Push(FULL * 15 / 100, 0), platform::Key::Right,
                0.0f},
        PadCase{"DpadRightLikeTheRightKey", Push(0, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                platform::Key::Right}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
