#include "game/body/squash_bounce.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/path/path.h"
#include "tests/game/body/body_test_support.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// What the bounce looks like at one moment and one place along the body.
struct BounceCase {
  const char* name;
  float seconds;
  float fraction;
  enum class Expect { Rest, Wider, Thinner } expect;
};

class SquashBounceAt : public testing::TestWithParam<BounceCase> {};

TEST_P(SquashBounceAt, BulgesThenThinsAndSettles) {
  const BounceCase& c = GetParam();
  const float squash = SquashBounce(c.seconds, c.fraction);
  switch (c.expect) {
    case BounceCase::Expect::Rest:
      EXPECT_EQ(squash, 0.0f);
      break;
    case BounceCase::Expect::Wider:
      EXPECT_GT(squash, 0.08f);
      break;
    case BounceCase::Expect::Thinner:
      EXPECT_LT(squash, -0.02f);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounce, SquashBounceAt,
    testing::Values(
        BounceCase{"BeforeThePickup", -0.1f, 0.0f, BounceCase::Expect::Rest},
        BounceCase{"AtTheTouch", 0.0f, 0.0f, BounceCase::Expect::Rest},
        BounceCase{"TheRootBulgesFirst", 0.07f, 0.0f, BounceCase::Expect::Wider},
        BounceCase{"TheTopWaitsForTheWave", 0.07f, 1.0f, BounceCase::Expect::Rest},
        BounceCase{"TheTopBulgesAfter", 0.19f, 1.0f, BounceCase::Expect::Wider},
        BounceCase{"ThenTheRootThins", 0.22f, 0.0f, BounceCase::Expect::Thinner},
        BounceCase{"OverAtTheRoot", SQUASH_BOUNCE_SECONDS, 0.0f, BounceCase::Expect::Rest},
        BounceCase{"OverAtTheTop", SQUASH_BOUNCE_SECONDS, 1.0f, BounceCase::Expect::Rest},
        BounceCase{"LongAfter", 10.0f, 0.5f, BounceCase::Expect::Rest}),
    named_cases::CaseName{});

// It fades out instead of snapping to rest at its end.
TEST(SquashBounce, EndsWithoutAJump) {
  for (const float fraction : {0.0f, 0.5f, 1.0f}) {
    EXPECT_LT(std::abs(SquashBounce(SQUASH_BOUNCE_SECONDS - 0.01f, fraction)), 0.002f) << fraction;
  }
}

// Through the real body: the drawn path bounces, the body's points (what colliders and cuts
// read) and its top do not, and the path is back on the points once the bounce is over.
TEST(SquashBounce, OnlyTheDrawnBodyBouncesAndItComesBackToRest) {
  test::BodyGame game{4};
  ASSERT_TRUE(game.Load()) << game.game.errors;
  StretchyBody& body = Found(game.Body(), "StretchyBody in the level");
  platform::Path& path = *body.BodySpline();
  body.HealthUpAnim();
  game.game.Frames(5);
  const BodyPoint& middle = game.Point(2);
  EXPECT_GT(std::abs(path.Point(2).size / middle.GetSize() - 1.0f), 0.05f)
      << "the middle is drawn wider or thinner than the body point";
  EXPECT_FLOAT_EQ(middle.GetPosition().y, 1.0f) << "the body itself does not move";
  EXPECT_FLOAT_EQ(path.Point(4).position.y, game.Point(4).GetWorldPosition().y)
      << "the top stays under the head";
  game.game.Frames(static_cast<int>(std::ceil(SQUASH_BOUNCE_SECONDS * 60.0f)));
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(path.Point(i).size, game.Point(i).GetSize()) << "point " << i;
    EXPECT_FLOAT_EQ(path.Point(i).position.y, game.Point(i).GetWorldPosition().y) << i;
  }
}

}  // namespace
}  // namespace game
