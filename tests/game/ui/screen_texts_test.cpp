/*
 * Checks that both forms of the money text, the returned string and the one written into a
 * caller's buffer, print an amount in full, ungrouped and followed by the coin sprite tag.
 */
#include "game/ui/screen_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

struct AmountCase {
  const char* name;
  int amount;
  const char* text;
};

class MoneyTexts : public testing::TestWithParam<AmountCase> {};

TEST_P(MoneyTexts, PrintTheWholeAmountWithTheCoinAlikeOnTheHeapAndInABuffer) {
  const AmountCase& c = GetParam();
  EXPECT_EQ(MoneyText(c.amount), c.text);
  MoneyTextBuffer buffer;
  EXPECT_EQ(MoneyText(c.amount, buffer), c.text);
}

// The lowest int has no positive counterpart, so code that negated it before printing would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Screens, MoneyTexts,
    testing::Values(
        AmountCase{"Nought", 0, "0<sprite index=0>"},
        AmountCase{"PastTenMillion", 10'933'314, "10933314<sprite index=0>"},
        AmountCase{"TheLargestInt", std::numeric_limits<int>::max(), "2147483647<sprite index=0>"},
        AmountCase{"TheLowestInt", std::numeric_limits<int>::min(), "-2147483648<sprite index=0>"}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
