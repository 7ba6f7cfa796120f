#include "tools/soak/random_hands.h"

#include <algorithm>

#include "game/autoplay/autoplay.h"
#include "game/core/ui_manager.h"
#include "platform/ui/canvas.h"

namespace soak {
namespace {

// Mixed into the seed so that the hands do not draw the same numbers as the game.
constexpr std::uint64_t HANDS_STREAM = 0x68616e6473ULL;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

}  // namespace

RandomHands::RandomHands(platform::Scene& scene, std::uint64_t seed)
    : _scene(scene), _random(seed ^ HANDS_STREAM) {}

platform::InputFrame RandomHands::FrameAt(double gameSeconds) {
  const game::UIManager* ui = game::UIManager::Default();
  const auto state = ui ? ui->CurentState() : game::UIManager::State::Start;
  if (state == game::UIManager::State::Start && !_down) {
    _heldKeys = 0;
    return PressStart(gameSeconds);
  }

  if (gameSeconds >= _gestureEnds) BeginGesture(gameSeconds);
  platform::InputFrame frame;
  const bool wasDown = _down;
  const platform::Vec2 before = _position;
  switch (_gesture) {
    case Gesture::Rest:
      _down = false;
      break;
    case Gesture::Tap:
      // Down and up within the same frame, as a quick tap reads.
      frame.pointer.wentDown = !wasDown;
      _down = false;
      break;
    case Gesture::Drag: {
      _down = true;
      _velocity += platform::Vec2(_random.Range(-1.0f, 1.0f), _random.Range(-1.0f, 1.0f)) * 200.0f;
      _velocity = glm::clamp(_velocity, platform::Vec2(-3000.0f), platform::Vec2(3000.0f));
      _position += _velocity * static_cast<float>(FRAME_SECONDS);
      // The finger stays on the glass: it may slide to the very edge, never past it.
      const platform::Vec2 screen = _scene.System<platform::Canvas>().ScreenSize();
      _position = glm::clamp(_position, platform::Vec2(0.0f), screen);
      break;
    }
  }
  frame.pointer.present = _down || _gesture == Gesture::Tap;
  frame.pointer.down = _down;
  frame.pointer.wentDown = frame.pointer.wentDown || (_down && !wasDown);
  frame.pointer.wentUp = (wasDown && !_down) || _gesture == Gesture::Tap;
  frame.pointer.position = _position;
  frame.pointer.delta = wasDown && _down ? _position - before : platform::Vec2(0.0f);
  if (_gesture == Gesture::Tap) _gesture = Gesture::Rest;
  frame.keys = Keys();
  return frame;
}

platform::InputFrame RandomHands::PressStart(double gameSeconds) {
  platform::InputFrame frame;
  // A moment's look at the start screen first, the same for every seed.
  if (gameSeconds < 0.5) return frame;
  if (const auto position = game::StartButtonPosition(_scene)) {
    frame.pointer = platform::PointerState::Tap(*position);
  }
  return frame;
}

void RandomHands::BeginGesture(double gameSeconds) {
  const float pick = _random.Value();
  if (_down || pick < 0.3f) {
    _gesture = Gesture::Rest;
    _gestureEnds = gameSeconds + _random.Range(0.0f, 1.0f);
  } else if (pick < 0.5f) {
    _gesture = Gesture::Tap;
    _position = RandomPoint();
    _gestureEnds = gameSeconds;
  } else {
    _gesture = Gesture::Drag;
    _position = RandomPoint();
    _velocity = platform::Vec2(_random.Range(-600.0f, 600.0f), _random.Range(-900.0f, 900.0f));
    _gestureEnds = gameSeconds + _random.Range(0.05f, 3.0f);
  }
}

platform::KeyboardState RandomHands::Keys() {
  using platform::Key;
  using platform::KeyboardState;
  const std::uint32_t before = _heldKeys;
  // Each held for about a second and a half, picked up about as often.
  for (const Key key : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space}) {
    if (_random.Value() < 0.01f) _heldKeys ^= KeyboardState::Bit(key);
  }
  KeyboardState keys{
      .held = _heldKeys, .wentDown = _heldKeys & ~before, .wentUp = before & ~_heldKeys};
  // Pressed and let go within a frame: a cut every few seconds, a fail every minute or two.
  const auto press = [&keys](Key key) {
    keys.wentDown |= KeyboardState::Bit(key);
    keys.wentUp |= KeyboardState::Bit(key);
  };
  if (_random.Value() < 0.003f) press(Key::F3);
  if (_random.Value() < 0.0002f) press(Key::F2);
  return keys;
}

platform::Vec2 RandomHands::RandomPoint() {
  const platform::Vec2 screen = _scene.System<platform::Canvas>().ScreenSize();
  return {_random.Range(0.0f, screen.x), _random.Range(0.0f, screen.y)};
}

}  // namespace soak
