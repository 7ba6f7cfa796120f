/*
 * Keeps the coin balance entirely in the stored preferences. Both writers compute in 64 bits,
 * store the result and raise the event last, so a subscriber that reads the balance sees the new
 * one.
 */
#include "game/core/money_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

int MoneyManager::GetMoney(const platform::Prefs& prefs) { return prefs.GetInt(KEY); }

void MoneyManager::AddMoney(platform::Prefs& prefs, int value) {
  const std::int64_t sum = std::int64_t{GetMoney(prefs)} + value;
  const std::int64_t saturated = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max());
  prefs.SetInt(KEY, static_cast<int>(saturated));
  if (onMoneyChanged.HasSubscribers()) onMoneyChanged.Invoke();
}

bool MoneyManager::SpendMoney(platform::Prefs& prefs, int value) {
  const std::int64_t left = std::int64_t{GetMoney(prefs)} - value;
  // A balance of 30 and a value of 50 leave -20, so nothing is stored. Spending 0 from 30 succeeds
  // and still raises the event.
  if (value < 0 || left < 0) return false;
  prefs.SetInt(KEY, static_cast<int>(left));
  if (onMoneyChanged.HasSubscribers()) onMoneyChanged.Invoke();
  return true;
}

}  // namespace game
