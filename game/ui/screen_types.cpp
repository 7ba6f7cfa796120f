/*
 * Tells the registry which screen components exist and which of their fields are bound by name.
 * Each Register call ties a string to a type, and the Field calls chained to it tie strings to
 * member pointers, all flagged Required. Members such as ProcessPanel::_moneyText are private, so
 * their classes name this function as a friend to let it take their addresses. The compiler checks
 * the member pointers but not the strings: renaming a member does not change the name it is bound
 * under.
 */
#include "game/ui/screen_types.h"

#include "game/ui/fps_counter.h"
#include "game/ui/money_animation.h"
#include "game/ui/motion_toggle.h"
#include "game/ui/pause_menu.h"
#include "game/ui/process_panel.h"
#include "game/ui/road_progress.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/start_fail_panels.h"
#include "game/ui/win_panel.h"
#include "platform/data/registry.h"

namespace game {

void RegisterScreenTypes(platform::Registry& registry) {
  // StartPanel still tests each of these for null before calling through it, as the other panels
  // do with their own references.
  registry.Register<StartPanel>("StartPanel")
      .Field("_buttonStart", &StartPanel::_buttonStart, platform::FieldFlags::Required)
      .Field("_levelTitle", &StartPanel::_levelTitle, platform::FieldFlags::Required)
      .Field("_money", &StartPanel::_money, platform::FieldFlags::Required);
  registry.Register<FailPanel>("FailPanel")
      .Field("_buttonRestart", &FailPanel::_buttonRestart, platform::FieldFlags::Required);
  // _output is an enum value, not a reference like the other three. It picks the one output this
  // switch reads and stores, so two outputs need two components.
  registry.Register<SoundToggle>("SoundToggle")
      .Field("_output", &SoundToggle::_output, platform::FieldFlags::Required)
      .Field("_button", &SoundToggle::_button, platform::FieldFlags::Required)
      .Field("_icon", &SoundToggle::_icon, platform::FieldFlags::Required)
      .Field("_offMark", &SoundToggle::_offMark, platform::FieldFlags::Required);
  registry.Register<LevelWidget>("LevelWidget")
      .Field("_title", &LevelWidget::_title, platform::FieldFlags::Required);
  // _moneyAnim and _runner are left out: OnCreate looks up the first, and each showing takes the
  // second from Player::Default().
  registry.Register<ProcessPanel>("ProcessPanel")
      .Field("_finishTutorial", &ProcessPanel::_finishTutorial, platform::FieldFlags::Required)
      .Field("_levelTitle", &ProcessPanel::_levelTitle, platform::FieldFlags::Required)
      .Field("_moneyText", &ProcessPanel::_moneyText, platform::FieldFlags::Required);
  registry.Register<RoadProgressBar>("RoadProgressBar")
      .Field("_fill", &RoadProgressBar::_fill, platform::FieldFlags::Required)
      .Field("_finishMark", &RoadProgressBar::_finishMark, platform::FieldFlags::Required);
  registry.Register<MoneyAnimation>("MoneyAnimation")
      .Field("_moneyTarget", &MoneyAnimation::_moneyTarget, platform::FieldFlags::Required)
      .Field("_moneyImage", &MoneyAnimation::_moneyImage, platform::FieldFlags::Required);
  // The coin animator is left out here too, as WinPanel looks for it on its own object and then
  // among its children.
  registry.Register<WinPanel>("WinPanel")
      .Field("_buttonNext", &WinPanel::_buttonNext, platform::FieldFlags::Required)
      .Field("_coinsStart", &WinPanel::_coinsStart, platform::FieldFlags::Required)
      .Field("_title", &WinPanel::_title, platform::FieldFlags::Required)
      .Field("_levelMoney", &WinPanel::_levelMoney, platform::FieldFlags::Required)
      .Field("_multiplyMoney", &WinPanel::_multiplyMoney, platform::FieldFlags::Required)
      .Field("_totalMoney", &WinPanel::_totalMoney, platform::FieldFlags::Required);
  registry.Register<FPSCounter>("FPSCounter");
  // _paused and _stoppedClock are state of the running game, so they are not bound and start false
  // from their member defaults.
  registry.Register<PauseMenu>("PauseMenu")
      .Field("_panel", &PauseMenu::_panel, platform::FieldFlags::Required)
      .Field("_buttonResume", &PauseMenu::_buttonResume, platform::FieldFlags::Required)
      .Field("_buttonRestart", &PauseMenu::_buttonRestart, platform::FieldFlags::Required);
  registry.Register<PauseButton>("PauseButton")
      .Field("_button", &PauseButton::_button, platform::FieldFlags::Required);
  registry.Register<MotionToggle>("MotionToggle")
      .Field("_button", &MotionToggle::_button, platform::FieldFlags::Required)
      .Field("_check", &MotionToggle::_check, platform::FieldFlags::Required);
}

}  // namespace game
