/*
 * Turns a time fraction into an eased one and maps curves to and from their names. Ease settles
 * the two ends itself and leaves the inside of the range to Evaluate, whose formulas need not hit
 * 0 and 1 exactly. Names live in one table indexed by the enum value, which EaseName reads
 * directly and ParseEase searches after squashing both sides to the same form.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/math.h"

namespace platform {

namespace {

// How far the back curves overshoot: with this value about 10% of the range.
constexpr float BACK = 1.70158f;
constexpr float BACK_IN_OUT = BACK * 1.525f;
// Angular factors of the elastic sines. Out-elastic uses 10x times the first, one swing per 0.3 of
// the time; in-out uses 20x times the second, one per 0.225.
constexpr float ELASTIC = 2.0f * PI / 3.0f;
constexpr float ELASTIC_IN_OUT = 2.0f * PI / 4.5f;

// Four parabolas of the same steepness that meet at height 1. The first reaches it at x = 1 / D,
// since N equals D * D; the later ones dip to 0.75, 0.9375 and 0.984375 before coming back to 1.
float OutBounce(float x) {
  constexpr float N = 7.5625f;
  constexpr float D = 2.75f;
  if (x < 1.0f / D) return N * x * x;
  if (x < 2.0f / D) {
    x -= 1.5f / D;
    return N * x * x + 0.75f;
  }
  if (x < 2.5f / D) {
    x -= 2.25f / D;
    return N * x * x + 0.9375f;
  }
  x -= 2.625f / D;
  return N * x * x + 0.984375f;
}

// t in (0, 1); the ends are handled by Ease.
float Evaluate(EaseType type, float x) {
  using std::pow;
  // In-out curves squeeze the in curve into the first half and its mirror image into the second,
  // meeting at 0.5. In-out-quad gives 0.125 at x = 0.25 and 0.875 at x = 0.75.
  switch (type) {
    case EaseType::Linear:
      return x;
    case EaseType::InSine:
      return 1.0f - std::cos(x * PI / 2.0f);
    case EaseType::OutSine:
      return std::sin(x * PI / 2.0f);
    case EaseType::InOutSine:
      return -(std::cos(PI * x) - 1.0f) / 2.0f;
    case EaseType::InQuad:
      return x * x;
    case EaseType::OutQuad:
      return 1.0f - (1.0f - x) * (1.0f - x);
    case EaseType::InOutQuad:
      return x < 0.5f ? 2.0f * x * x : 1.0f - pow(-2.0f * x + 2.0f, 2.0f) / 2.0f;
    case EaseType::InCubic:
      return x * x * x;
    case EaseType::OutCubic:
      return 1.0f - pow(1.0f - x, 3.0f);
    case EaseType::InOutCubic:
      return x < 0.5f ? 4.0f * x * x * x : 1.0f - pow(-2.0f * x + 2.0f, 3.0f) / 2.0f;
    case EaseType::InQuart:
      return x * x * x * x;
    case EaseType::OutQuart:
      return 1.0f - pow(1.0f - x, 4.0f);
    case EaseType::InOutQuart:
      return x < 0.5f ? 8.0f * pow(x, 4.0f) : 1.0f - pow(-2.0f * x + 2.0f, 4.0f) / 2.0f;
    case EaseType::InQuint:
      return pow(x, 5.0f);
    case EaseType::OutQuint:
      return 1.0f - pow(1.0f - x, 5.0f);
    case EaseType::InOutQuint:
      return x < 0.5f ? 16.0f * pow(x, 5.0f) : 1.0f - pow(-2.0f * x + 2.0f, 5.0f) / 2.0f;
    case EaseType::InExpo:
      // Starts at 2^-10, about 0.001, and not at 0; the exact ends come from Ease.
      return pow(2.0f, 10.0f * x - 10.0f);
    case EaseType::OutExpo:
      return 1.0f - pow(2.0f, -10.0f * x);
    case EaseType::InOutExpo:
      return x < 0.5f ? pow(2.0f, 20.0f * x - 10.0f) / 2.0f
                      : (2.0f - pow(2.0f, -20.0f * x + 10.0f)) / 2.0f;
    case EaseType::InCirc:
      return 1.0f - std::sqrt(1.0f - x * x);
    case EaseType::OutCirc:
      return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
    case EaseType::InOutCirc:
      return x < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * x * x)) / 2.0f
                      : (std::sqrt(1.0f - pow(-2.0f * x + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case EaseType::InBack:
      return (BACK + 1.0f) * x * x * x - BACK * x * x;
    case EaseType::OutBack:
      return 1.0f + (BACK + 1.0f) * pow(x - 1.0f, 3.0f) + BACK * pow(x - 1.0f, 2.0f);
    case EaseType::InOutBack:
      return x < 0.5f
                 ? (pow(2.0f * x, 2.0f) * ((BACK_IN_OUT + 1.0f) * 2.0f * x - BACK_IN_OUT)) / 2.0f
                 : (pow(2.0f * x - 2.0f, 2.0f) *
                        ((BACK_IN_OUT + 1.0f) * (x * 2.0f - 2.0f) + BACK_IN_OUT) +
                    2.0f) /
                       2.0f;
    case EaseType::InElastic:
      return -pow(2.0f, 10.0f * x - 10.0f) * std::sin((x * 10.0f - 10.75f) * ELASTIC);
    case EaseType::OutElastic:
      // The 0.75 shift puts the sine at -1 for x = 0, so the curve sets out from 0.
      return pow(2.0f, -10.0f * x) * std::sin((x * 10.0f - 0.75f) * ELASTIC) + 1.0f;
    case EaseType::InOutElastic:
      return x < 0.5f ? -(pow(2.0f, 20.0f * x - 10.0f) *
                          std::sin((20.0f * x - 11.125f) * ELASTIC_IN_OUT)) /
                            2.0f
                      : (pow(2.0f, -20.0f * x + 10.0f) *
                         std::sin((20.0f * x - 11.125f) * ELASTIC_IN_OUT)) /
                                2.0f +
                            1.0f;
    case EaseType::InBounce:
      // The out curve turned round in both time and value, so the small bounces come first.
      return 1.0f - OutBounce(1.0f - x);
    case EaseType::OutBounce:
      return OutBounce(x);
    case EaseType::InOutBounce:
      return x < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * x)) / 2.0f
                      : (1.0f + OutBounce(2.0f * x - 1.0f)) / 2.0f;
  }
  // Reached only by a value outside the enum, which then acts as linear.
  return x;
}

// Indexed by the enum's value, so the order must follow EaseType. A missing entry at the end would
// still compile and leave an empty name.
constexpr std::array<std::string_view, EASE_TYPE_COUNT> NAMES = {
    "linear",        "in-sine",    "out-sine",    "in-out-sine",    "in-quad",   "out-quad",
    "in-out-quad",   "in-cubic",   "out-cubic",   "in-out-cubic",   "in-quart",  "out-quart",
    "in-out-quart",  "in-quint",   "out-quint",   "in-out-quint",   "in-expo",   "out-expo",
    "in-out-expo",   "in-circ",    "out-circ",    "in-out-circ",    "in-back",   "out-back",
    "in-out-back",   "in-elastic", "out-elastic", "in-out-elastic", "in-bounce", "out-bounce",
    "in-out-bounce",
};

// Lower case without separators: "In-Out_Sine" → "inoutsine".
std::string Squash(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '_' || c == ' ') continue;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

// A NaN fails the first comparison and gives 0, so it does not reach the curves.
float Ease(EaseType type, float t) {
  // Exact ends: loops and yoyos rely on landing precisely on the start and end values.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return Evaluate(type, t);
}

std::string_view EaseName(EaseType type) {
  const auto index = static_cast<std::size_t>(type);
  // A value outside the enum, negative ones included after the cast to unsigned, reads as the
  // default curve's name.
  return index < NAMES.size() ? NAMES[index] : std::string_view("out-quad");
}

std::optional<EaseType> ParseEase(std::string_view name) {
  std::string key = Squash(name);
  // "EaseOutQuad" is "easeoutquad" by now and becomes "outquad". The bare word "ease" is left
  // whole and matches nothing.
  if (key.starts_with("ease") && key.size() > 4) key.erase(0, 4);
  for (std::size_t i = 0; i < NAMES.size(); ++i) {
    // The table's names carry hyphens, so they need the same squashing as the input.
    if (Squash(NAMES[i]) == key) return static_cast<EaseType>(i);
  }
  return std::nullopt;
}

}  // namespace platform
