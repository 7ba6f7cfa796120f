#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class MoneyAnimation;

// The win screen: names the level just passed, counts the run's coins up by the stage reached,
// flies up to MAX_COINS coins to the balance while it climbs, then fades in the next button.
//
// The award (the run's coins × the stage number) is stored the moment the screen shows; the
// count-up and the coins only show it, so neither an early tap on next nor quitting mid-flight can
// lose it.
class WinPanel final : public platform::Component {
 public:
  static constexpr int MAX_COINS = 30;
  // Waits of the count-up, in game seconds.
  static constexpr float FILL_DELAY = 0.1f;
  static constexpr float STEPS_DELAY = 0.5f;
  static constexpr float STEP_SECONDS = 0.2f;
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_HALF_SECONDS = 0.1f;
  // The coin phase takes this long whatever the number of coins.
  static constexpr float COIN_PHASE_SECONDS = 2.0f;
  static constexpr float BUTTON_FADE_SECONDS = 0.5f;

  void HandleOnPanelShow();
  // Moves on once per showing: a second press (or a press before any showing) does nothing.
  void HandleOnButtonNext();

  // What the current (or last) showing pays: read when the screen showed.
  int RunMoney() const { return _money; }
  int StageNumber() const { return _stage; }
  int Award() const { return _multMoney; }

  platform::Button* ButtonNext() const { return _buttonNext.Get(); }
  MoneyAnimation* MoneyAnim() const { return _moneyAnim.Get(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void FindMoneyAnim();
  platform::Routine PlayMoneyAnim(int money);
  void PulseLevelMoney();
  void LaunchCoin(int index, int animMoney, int step);
  void FadeInButtonNext();
  // The stage number the win pays: the runner's stage at the moment of the win.
  int StageOfWin() const;
  void SetMoneyLabel(platform::Label* label, std::int64_t amount);

  platform::Ref<platform::Button> _buttonNext;
  // Where every win coin sets off (the level money's coin).
  platform::Ref<platform::RectTransform> _coinsStart;
  platform::Ref<platform::Label> _title;
  platform::Ref<platform::Label> _levelMoney;
  platform::Ref<platform::Label> _multiplyMoney;
  platform::Ref<platform::Label> _totalMoney;
  platform::Ref<MoneyAnimation> _moneyAnim;

  int _money = 0;
  int _stage = 1;
  // The balance before the award: where the total's climb starts.
  int _totalMoneyBefore = 0;
  int _multMoney = 0;
  // Told apart so that a coin still in the air from an earlier showing leaves this one's total
  // alone.
  std::uint32_t _showing = 0;
  bool _awaitingNext = false;
  platform::RoutineId _countUp = 0;
};

}  // namespace game
