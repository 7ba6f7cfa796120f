#pragma once

#include <cstdint>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace soak {

// A restless player's hands, all drawn from one seed: presses PLAY once the start screen is up,
// then taps and drags at random places, speeds and lengths, with pauses in between, holds arrow
// keys and space now and then, and now and then presses the development keys F3 (cut the body)
// and, rarely, F2 (fail the level), which act only in a game with the development keys on. The
// same seed gives the same hands.
class RandomHands final : public platform::InputSource {
 public:
  RandomHands(platform::Scene& scene, std::uint64_t seed);

  platform::InputFrame FrameAt(double gameSeconds) override;

 private:
  enum class Gesture { Rest, Tap, Drag };

  platform::InputFrame PressStart(double gameSeconds);
  void BeginGesture(double gameSeconds);
  platform::Vec2 RandomPoint();
  platform::KeyboardState Keys();

  platform::Scene& _scene;
  platform::Random _random;
  Gesture _gesture = Gesture::Rest;
  double _gestureEnds = 0.0;
  bool _down = false;
  platform::Vec2 _position{0.0f};
  platform::Vec2 _velocity{0.0f};  // pixels per second
  std::uint32_t _heldKeys = 0;
};

}  // namespace soak
