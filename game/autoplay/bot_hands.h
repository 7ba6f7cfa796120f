#pragma once

#include <array>
#include <cstdint>

#include "game/autoplay/road_ahead.h"
#include "game/autoplay/steering_bot.h"
#include "platform/core/life.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace game {

class Player;
class UserControll;

struct BotSkill {
  float skill = 1.0f;      // 0..1
  std::uint64_t seed = 1;  // of the bot's own random stream
  bool handsOff = false;   // press start, then nothing
};

// The bot's hands: taps the start button once the start screen is up, then holds a finger on the
// in-run screen and drags it so the steer vector goes where the bot aims (it moves the finger
// only, as a player does). On the finish it lifts the finger and taps to jump when a jump flies
// over the most steps. A weaker bot sees the road late and aims wide, from its own random stream.
class BotHands final : public platform::InputSource {
 public:
  BotHands(platform::Scene& scene, const BotSkill& skill);

  platform::InputFrame FrameAt(double gameSeconds) override;

 private:
  // Decisions kept for the reaction delay: a weak bot acts on what it saw this long ago.
  static constexpr std::size_t DECISIONS_KEPT = 64;
  struct Decision {
    double at = -1.0;
    platform::Vec2 aim{0.0f};
  };

  void FollowLevel();
  bool ReadBody(BodyView& body) const;
  platform::InputFrame& Steer(platform::InputFrame& frame, double gameSeconds);
  platform::InputFrame& FinishRun(platform::InputFrame& frame, double gameSeconds);
  platform::InputFrame& Lift(platform::InputFrame& frame);
  platform::Vec2 DelayedAim(double gameSeconds) const;

  platform::Scene& _scene;
  BotSkill _skill;
  platform::Random _random;
  RoadAhead _road;
  SteeringBot _steering;
  platform::Ref<UserControll> _control;
  platform::Ref<Player> _player;
  double _playingSince = -1.0;
  int _frame = 0;
  std::array<Decision, DECISIONS_KEPT> _decisions{};
  std::size_t _nextDecision = 0;
  platform::Vec2 _noise{0.0f};
  double _noiseAt = -1.0;
  double _tapAt = -1.0;
  bool _holding = false;
  bool _pressAgain = false;
  platform::Vec2 _finger{0.0f};
};

}  // namespace game
