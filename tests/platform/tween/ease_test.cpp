/*
 * Checks the easing curves in three ways: sampled values against known results, exact behaviour at
 * and beyond both ends, and conversion between curves and their names. The last two loop over the
 * enum by number, so its values must run from 0 to EASE_TYPE_COUNT - 1 without gaps.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct EaseCase {
  EaseType ease;
  float t;
  float expected;  // from the closed form, worked out by hand
};

TEST(Ease, MatchesClosedFormsAtChosenPoints) {
  // Rows can be checked against each other. At 0.5 an in curve and its out curve add up to 1:
  // bounce gives 0.234375 + 0.765625. For most families the in-out value at 0.25 is half the in
  // value at 0.5, as with quad, 0.125 from 0.25; back and elastic do not follow this.
  const EaseCase cases[] = {
      {EaseType::Linear, 0.25f, 0.25f},
      {EaseType::InSine, 0.5f, 0.2928932f},
      {EaseType::OutSine, 0.5f, 0.7071068f},
      {EaseType::InOutSine, 0.25f, 0.1464466f},
      {EaseType::InQuad, 0.5f, 0.25f},
      {EaseType::OutQuad, 0.5f, 0.75f},
      {EaseType::InOutQuad, 0.25f, 0.125f},
      {EaseType::InOutQuad, 0.75f, 0.875f},
      {EaseType::InCubic, 0.5f, 0.125f},
      {EaseType::OutCubic, 0.5f, 0.875f},
      {EaseType::InOutCubic, 0.25f, 0.0625f},
      {EaseType::InQuart, 0.5f, 0.0625f},
      {EaseType::OutQuart, 0.5f, 0.9375f},
      {EaseType::InOutQuart, 0.25f, 0.03125f},
      {EaseType::InQuint, 0.5f, 0.03125f},
      {EaseType::OutQuint, 0.5f, 0.96875f},
      {EaseType::InOutQuint, 0.75f, 0.984375f},
      {EaseType::InExpo, 0.5f, 0.03125f},
      {EaseType::OutExpo, 0.5f, 0.96875f},
      {EaseType::InOutExpo, 0.25f, 0.015625f},
      {EaseType::InCirc, 0.5f, 0.1339746f},
      {EaseType::OutCirc, 0.5f, 0.8660254f},
      {EaseType::InOutCirc, 0.25f, 0.0669873f},
      {EaseType::InBack, 0.5f, -0.0876975f},
      {EaseType::OutBack, 0.5f, 1.0876975f},
      {EaseType::InOutBack, 0.25f, -0.0996818f},
      {EaseType::InElastic, 0.5f, -0.015625f},
      {EaseType::OutElastic, 0.5f, 1.015625f},
      {EaseType::InOutElastic, 0.25f, 0.0119694f},
      {EaseType::InBounce, 0.5f, 0.234375f},
      {EaseType::OutBounce, 0.2f, 0.3025f},
      {EaseType::OutBounce, 0.5f, 0.765625f},
      {EaseType::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Ease(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
    const auto ease = static_cast<EaseType>(i);
    // Exact equality matters at the ends, because a finished tween must land on its end value
    // without rounding. Inputs outside 0 to 1 are clamped.
    EXPECT_EQ(Ease(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(Ease(ease, 1.0f), 1.0f) << EaseName(ease);
    EXPECT_EQ(Ease(ease, -0.5f), 0.0f) << EaseName(ease);
    EXPECT_EQ(Ease(ease, 1.5f), 1.0f) << EaseName(ease);
    // Near the ends the curve approaches those values (no jump at the clamp; circ is steep there).
    EXPECT_NEAR(Ease(ease, 1e-6f), 0.0f, 0.01f) << EaseName(ease);
    // The tolerance leaves room for the steep circ curves: a millionth from the end, in-circ is
    // still about 0.0014 short of 1.
    EXPECT_NEAR(Ease(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << EaseName(ease);
  }
}

TEST(Ease, NamesRoundTripAndDesignerSpellingsParse) {
  for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
    const auto ease = static_cast<EaseType>(i);
    EXPECT_EQ(ParseEase(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseName(EaseType::InOutSine), "in-out-sine");
  // Parsing accepts other spellings than the canonical one: capitals without separators,
  // underscores, and a leading "Ease".
  EXPECT_EQ(ParseEase("OutBack"), EaseType::OutBack);
  EXPECT_EQ(ParseEase("EaseInOutSine"), EaseType::InOutSine);
  EXPECT_EQ(ParseEase("out_elastic"), EaseType::OutElastic);
  EXPECT_EQ(ParseEase("Linear"), EaseType::Linear);
  EXPECT_FALSE(ParseEase("sideways"));
  EXPECT_FALSE(ParseEase(""));
  // The prefix alone names no curve, so it gives no result.
  EXPECT_FALSE(ParseEase("ease"));
}

}  // namespace
}  // namespace platform
