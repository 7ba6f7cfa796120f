/*
 * Advances a 64-bit linear congruential state and scrambles its old value into 32 output bits.
 * Floats, integers and points are all drawn from that one stream, so the number and order of calls
 * decide what follows. The rejection loops use a varying number of draws.
 */
#include "platform/core/random.h"

namespace platform {

namespace {
constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr std::uint64_t INCREMENT = 1442695040888963407ULL;
}  // namespace

Random& Random::Default() {
  static Random generator;
  return generator;
}

// Mixes the seed in between two steps, whose outputs are dropped: the first turns state 0 into
// INCREMENT, the second multiplies the added seed through the state.
void Random::Reset(std::uint64_t seed) {
  _seed = seed;
  _state = 0;
  NextUInt();
  _state += seed;
  NextUInt();
}

std::uint32_t Random::NextUInt() {
  const std::uint64_t old = _state;
  _state = old * MULTIPLIER + INCREMENT;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a left shift of 32, undefined when rotation is 0, into 0.
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 lets 1 come out too.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely whatever the span.
  const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
  // For span 10, limit is (2^32 - 10) % 10 = 6: dropping 0..5 leaves 4294967290 values, a multiple
  // of 10.
  std::uint32_t r;
  do {
    r = NextUInt();
  } while (r < limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    const Vec3 p = InsideUnitSphere();
    const float lengthSquared = glm::dot(p, p);
    // Points near the centre would normalise badly.
    if (lengthSquared > 1e-4f) return p / std::sqrt(lengthSquared);
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace platform
