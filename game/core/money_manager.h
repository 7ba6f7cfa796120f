#pragma once

#include <string_view>

#include "platform/core/event.h"
#include "platform/prefs/prefs.h"

namespace game {

// The player's coin balance, kept in the stored preferences. It reads the stored value afresh
// on every call and holds no copy.
class MoneyManager {
 public:
  static constexpr std::string_view KEY = "PlayerMoney";

  // Raised after every change of the balance.
  static inline platform::Event<> onMoneyChanged;

  static int GetMoney(const platform::Prefs& prefs);
  // Adds `value` (which may be negative). The sum saturates at the ends of the int range
  // instead of wrapping round.
  static void AddMoney(platform::Prefs& prefs, int value);
  // False, and nothing changes, when the balance would go below zero or `value` is negative.
  static bool SpendMoney(platform::Prefs& prefs, int value);
};

}  // namespace game
