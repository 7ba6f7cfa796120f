#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

// Decorative motions a designer puts on any object: they move or scale their own object only and
// touch nothing else. Put them on a child of what a level places (a pickup's model holder), so
// that its trigger stays where it was placed and other code that moves the model is not fought.

// The idle motions' own random numbers, drawn from a stream of their own (seeded from the game's
// seed), so that adding or removing a bobbing pile never changes how a run plays.
class IdleMotionRandom final : public platform::SceneSystem {
 public:
  explicit IdleMotionRandom(platform::Scene& scene);
  platform::Random random;
};

// A slow bob on a sine wave: every physics step the object's local y is set to
// _startPosY + (sin(game seconds + _seed) + 1) * BOB_HALF_HEIGHT, so it bobs from where it was
// placed up to BOB_HALF_HEIGHT * 2 above it, once every 2π seconds; the seed puts neighbours out
// of step. It owns the local y: any other change to it is overwritten, x and z stay free.
class PileHoverAnimation final : public platform::Component {
 public:
  static constexpr float BOB_HALF_HEIGHT = 0.25f;
  static constexpr int SEED_LIMIT = 1000;

  int Seed() const { return _seed; }
  float StartPosY() const { return _startPosY; }

 protected:
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  // Where the bob puts the object's local y at `gameSeconds`.
  static float BobY(float startPosY, int seed, double gameSeconds);
  void Bob();

  int _seed = 0;
  float _startPosY = 0.0f;
};

// A hover: while enabled, the object's world y moves _targetMove up (negative: down) over
// _duration seconds with an out-back ease and back the same way, for ever. Disabling stops it
// where it is; the next enabling hovers from there.
class HoverAnimation final : public platform::Component {
 public:
  float TargetMove() const { return _targetMove; }
  float Duration() const { return _duration; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend void RegisterObstacleTypes(platform::Registry& registry);

  float _targetMove = 0.0f;
  float _duration = 1.0f;
};

// A pulse: from its first frame the object's local scale goes from what it is to a uniform
// _targetScale over _duration seconds (out-quad) and back, for ever.
class PulseAnimation final : public platform::Component {
 public:
  float TargetScale() const { return _targetScale; }
  float Duration() const { return _duration; }

 protected:
  void OnFirstFrame() override;

 private:
  friend void RegisterObstacleTypes(platform::Registry& registry);

  float _targetScale = 1.0f;
  float _duration = 1.0f;
};

}  // namespace game
