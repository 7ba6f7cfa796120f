/*
 * Carries colours as four floats and does arithmetic on them channel by channel, alpha included.
 * Nothing here clamps, so sums, differences and Lerp can leave [0, 1]. Lerp is built from the
 * operators below and so blends alpha along with the colour.
 */
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/math.h"

namespace platform {

// Linear RGBA, each channel nominally in [0, 1].
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // Opaque by default: a default-constructed Color is black with alpha 1, not Clear().
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

  // Exact float comparison, so colours that differ only by rounding are unequal.
  friend constexpr bool operator==(const Color&, const Color&) = default;
  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr Color operator*(const Color& x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
  }
  // Tints one colour by another; alphas multiply too, so 0.5 over 0.5 gives 0.25.
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
};

// Unclamped per-channel interpolation.
constexpr Color Lerp(const Color& x, const Color& y, float t) { return x + (y - x) * t; }

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional), or nothing when the text is not one of those.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace platform
