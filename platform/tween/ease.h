#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The standard easing curves. Out-quad is what a tween uses when no ease is chosen.
enum class EaseType {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr EaseType DEFAULT_EASE = EaseType::OutQuad;
inline constexpr int EASE_TYPE_COUNT = static_cast<int>(EaseType::InOutBounce) + 1;

// The eased fraction for a time fraction t. Exactly 0 for t <= 0 and exactly 1 for t >= 1; back
// and elastic curves leave [0, 1] in between.
float Ease(EaseType type, float t);

// "out-quad", "in-out-sine", "linear"...
std::string_view EaseName(EaseType type);
// Reads a designer's ease name: "out-quad", "OutQuad", "out_quad" and "EaseOutQuad" all work
// (case and separators are ignored). Nothing for an unknown name.
std::optional<EaseType> ParseEase(std::string_view name);

}  // namespace platform
