/*
 * Checks how money is added to and spent from the balance that Prefs holds under
 * MoneyManager::KEY, up to both ends of the int range. A case writes its balance straight into
 * Prefs, makes one call, then reads the balance back and counts the change notifications. Adding
 * saturates and notifies once; spending either takes the whole amount and notifies once, or
 * refuses and changes nothing.
 */
#include "game/core/money_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

struct AddCase {
  const char* name;
  int balance;
  int value;
  int expected;
};

class AddMoney : public testing::TestWithParam<AddCase> {};

TEST_P(AddMoney, AddsWithoutWrapping) {
  platform::Scene scene;
  auto& prefs = scene.System<platform::Prefs>();
  prefs.SetInt(MoneyManager::KEY, GetParam().balance);
  int changes = 0;
  // The event belongs to MoneyManager, not to the scene, so it outlives this test. The handler
  // refers to the local counter and has to be removed before that goes out of scope.
  const auto id = MoneyManager::onMoneyChanged.Subscribe([&] { ++changes; });
  MoneyManager::AddMoney(prefs, GetParam().value);
  MoneyManager::onMoneyChanged.Unsubscribe(id);
  EXPECT_EQ(MoneyManager::GetMoney(prefs), GetParam().expected);
  // The notification is due even where the balance can't move, as in StaysAtTheTop.
  EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(MoneyManager, AddMoney,
                         testing::Values(AddCase{"OneToNothing", 0, 1, 1},
                                         AddCase{"Sum", 10, 25, 35},
                                         // A negative amount keeps its effect, below zero too.
                                         AddCase{"NegativeAmountGoesBelowZero", 5, -8, -3},
                                         AddCase{"SaturatesAtTheTop", MAX - 1, 5, MAX},
                                         AddCase{"StaysAtTheTop", MAX, MAX, MAX},
                                         AddCase{"SaturatesAtTheBottom", MIN + 1, -5, MIN}),
                         named_cases::CaseName{});

struct SpendCase {
  const char* name;
  int balance;
  int value;
  bool spent;
  int expected;
};

class SpendMoney : public testing::TestWithParam<SpendCase> {};

TEST_P(SpendMoney, NeverGoesBelowZero) {
  platform::Scene scene;
  auto& prefs = scene.System<platform::Prefs>();
  prefs.SetInt(MoneyManager::KEY, GetParam().balance);
  int changes = 0;
  const auto id = MoneyManager::onMoneyChanged.Subscribe([&] { ++changes; });
  EXPECT_EQ(MoneyManager::SpendMoney(prefs, GetParam().value), GetParam().spent);
  MoneyManager::onMoneyChanged.Unsubscribe(id);
  EXPECT_EQ(MoneyManager::GetMoney(prefs), GetParam().expected);
  EXPECT_EQ(changes, GetParam().spent ? 1 : 0);
}

// The amount has to be checked before it is subtracted: 0 - MIN and MIN - 1 both lie outside int.
// A negative balance refuses even an amount of 0.
INSTANTIATE_TEST_SUITE_P(MoneyManager, SpendMoney,
                         testing::Values(SpendCase{"PartOfTheBalance", 10, 3, true, 7},
                                         SpendCase{"AllOfTheBalance", 10, 10, true, 0},
                                         SpendCase{"MoreThanTheBalance", 10, 11, false, 10},
                                         SpendCase{"NegativeAmount", 10, -5, false, 10},
                                         SpendCase{"LowestIntAmount", 0, MIN, false, 0},
                                         SpendCase{"NothingFromANegativeBalance", -4, 0, false, -4},
                                         SpendCase{"FromTheLowestBalance", MIN, 1, false, MIN}),
                         named_cases::CaseName{});

// A new scene's Prefs has nothing written under KEY.
TEST(MoneyManager, AMissingBalanceReadsZero) {
  platform::Scene scene;
  EXPECT_EQ(MoneyManager::GetMoney(scene.System<platform::Prefs>()), 0);
}

}  // namespace
}  // namespace game
