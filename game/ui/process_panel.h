#pragma once

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"

namespace platform {
class Registry;
}  // namespace platform

namespace game {

class MoneyAnimation;
class Player;

// The in-run screen: the level number, the stored coin balance, which grows by one with each coin
// that lands on it, and the finish tutorial that pulses while the runner is on the finish.
class ProcessPanel final : public platform::Component {
 public:
  static ProcessPanel* Default() { return _default.Get(); }

  // Starts a coin's flight from a world point (a pickup's place) to the counter.
  void AddCoin(const platform::Vec3& position);
  // True fades and pops the tutorial in and then pulses it; false shrinks and fades it out.
  void SwitchFinishTutorial(bool arg);

  // Coins landed since the screen was last shown: this run's coins.
  int Money() const { return _money; }
  void SetMoney(int money) { _money = money; }

  void HandleOnPanelShow();
  void HandleOnMoneyAnimCompleted();

  MoneyAnimation* MoneyAnim() const { return _moneyAnim.Get(); }
  platform::CanvasGroup* FinishTutorial() const { return _finishTutorial.Get(); }

 protected:
  void OnCreate() override;

 private:
  friend void RegisterScreenTypes(platform::Registry& registry);

  void RefreshMoneyText();
  // The runner is below the screens and cannot call them: the screen listens to each run's
  // runner instead.
  void FollowRunner();

  static inline platform::Ref<ProcessPanel> _default;

  platform::Ref<platform::CanvasGroup> _finishTutorial;
  platform::Ref<platform::Label> _levelTitle;
  platform::Ref<platform::Label> _moneyText;
  platform::Ref<MoneyAnimation> _moneyAnim;
  platform::Ref<Player> _runner;
  int _money = 0;
};

}  // namespace game
