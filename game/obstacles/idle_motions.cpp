#include "game/obstacles/idle_motions.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {

// Mixed into the game's seed for the idle motions' own stream.
constexpr std::uint64_t IDLE_MOTION_STREAM = 0x1d1e'b0b5ULL;

}  // namespace

IdleMotionRandom::IdleMotionRandom(platform::Scene& /*scene*/)
    : random(platform::Random::Default().Seed() ^ IDLE_MOTION_STREAM) {}

float PileHoverAnimation::BobY(float startPosY, int seed, double gameSeconds) {
  // In double: after hours of play a float clock would step the sine visibly.
  const double wave = std::sin(gameSeconds + static_cast<double>(seed)) + 1.0;
  return startPosY + static_cast<float>(wave * BOB_HALF_HEIGHT);
}

void PileHoverAnimation::OnFirstFrame() {
  _startPosY = GetTransform().LocalPosition().y;
  _seed = GetScene().System<IdleMotionRandom>().random.Range(0, SEED_LIMIT);
  // A frame may have no physics step: the first picture already shows the bob, not a jump to it.
  Bob();
}

void PileHoverAnimation::OnPhysicsStep() { Bob(); }

void PileHoverAnimation::Bob() {
  platform::Transform& transform = GetTransform();
  platform::Vec3 position = transform.LocalPosition();
  position.y = BobY(_startPosY, _seed, GetScene().GetClock().TimeAsDouble());
  transform.SetLocalPosition(position);
}

void HoverAnimation::OnEnabled() {
  platform::Transform& transform = GetTransform();
  GetScene()
      .System<platform::Tweens>()
      .MoveYTo(transform, transform.Position().y + _targetMove, _duration)
      .SetEase(platform::EaseType::OutBack)
      .SetLoops(-1, platform::LoopType::Yoyo)
      .SetTarget(*this);
}

void HoverAnimation::OnDisabled() { GetScene().System<platform::Tweens>().KillTweensOf(*this); }

void PulseAnimation::OnFirstFrame() {
  GetScene()
      .System<platform::Tweens>()
      .ScaleTo(GetTransform(), _targetScale, _duration)
      .SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace game
