// The pause screen through the game's own content, scene, clock and physics, with scripted hands:
// what stops while paused, that a resumed run plays on as if it never stopped, where Escape does
// nothing, and the settings it keeps.
#include "game/ui/pause_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/level_manager.h"
#include "game/core/money_manager.h"
#include "game/core/motion_settings.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "game/ui/motion_toggle.h"
#include "platform/app/focus_pause.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/state_hash.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/input/input_script_file.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using State = UIManager::State;

// Compares runs of the same level and seed frame by frame through PlayHash; because the hash
// includes the game time, a pause must leave no trace in it. Game opens the session and steps it
// at 60 frames a second. PlayWithPauses is the input source, mixing a script on game time with
// presses, taps and a hold counted in frames. Game::Hands installs one and returns a reference
// through which a test schedules more input, which must be done before the frame it is due in. The
// remaining tests also build on Game and check the menu, the clock, the UI state or stored
// settings.
constexpr platform::Vec2 SCREEN{540.0f, 960.0f};
// Game resets the random generator to this before opening a session; without the same start, two
// runs could not be compared by hash.
constexpr std::uint64_t SEED = 20261225;
// The part of the pause menu that is switched on and off, so its active state tells whether the
// menu shows. The paths are those of the shipped content and must follow a renamed object there.
constexpr std::string_view PAUSE_SCREEN = "Screens/Pause/Screen";
constexpr std::string_view RESUME_BUTTON = "Screens/Pause/Screen/Safe/ResumeButton";
constexpr std::string_view RESTART_BUTTON = "Screens/Pause/Screen/Safe/RestartButton";
constexpr std::string_view MOTION_TOGGLE = "Screens/Pause/Screen/Safe/MotionToggle";
constexpr std::string_view PAUSE_BUTTON = "Screens/Process/Safe/PauseButton";
constexpr std::string_view START_BUTTON = "Screens/Start/Safe/StartButton";

// A play script on game time, and the hands' extra presses and taps by frame: while the game is
// paused its clock stands still, so what the player does meanwhile is counted in frames.
class PlayWithPauses final : public platform::InputSource {
 public:
  // Without a script the frames start out empty, and the scheduled presses, taps and hold are the
  // whole input.
  explicit PlayWithPauses(std::optional<platform::InputScript> play) : _play(std::move(play)) {}

  // Frames are numbered by this source's own count, where the first call of FrameAt is frame 1. An
  // entry for a frame already gone by has no effect.
  void PressAt(long frame, platform::Key key) { _presses.push_back({frame, key}); }
  void TapAt(long frame, std::string_view element) {
    _taps.push_back({frame, std::string(element)});
  }
  // Needed before a tap falls due, since the element is looked up in the scene. A source given key
  // presses alone can do without it.
  void SetScene(platform::Scene& scene) { _scene = &scene; }
  // A finger down at `from` in frame `first`, held there until frame `moveFrom`, moved evenly
  // to `to` by frame `last`, lifted in the frame after.
  void HoldAt(long first, long moveFrom, long last, platform::Vec2 from, platform::Vec2 to) {
    // There is room for one hold: a second call replaces the first.
    _hold = {first, moveFrom, last, from, to};
  }

  // Layers the input: the script's frame first, then key presses added to its keys, then the hold
  // and last a tap, each of which replaces the pointer. The frame count advances on every call
  // even when gameSeconds stands still, which is what lets a scheduled key end a pause.
  platform::InputFrame FrameAt(double gameSeconds) override {
    platform::InputFrame frame = _play ? _play->FrameAt(gameSeconds) : platform::InputFrame{};
    ++_frame;
    for (const auto& [at, key] : _presses) {
      if (at != _frame) continue;
      // Down and up in the same frame make a complete press, so no second entry is needed to
      // release the key. The bits are added, which keeps the script's own keys and other presses
      // of that frame.
      const std::uint32_t bit = platform::KeyboardState::Bit(key);
      frame.keys.wentDown |= bit;
      frame.keys.wentUp |= bit;
    }
    // One frame longer than the hold itself, so that the lift is reported. A hold of (150, 153,
    // 200) covers frames 150 to 201.
    if (_hold && _frame >= _hold->first && _frame <= _hold->last + 1) {
      // Stays 0 until moveFrom and is capped at 1 below. With moveFrom 153 and last 200, frame 175
      // gives 22 / 47, about 0.47, and the lift in frame 201 gives 48 / 47, held to 1. The lower
      // bound of 1 on the divisor keeps a hold with no time to move from dividing by zero.
      const float t = static_cast<float>(std::max(0L, _frame - _hold->moveFrom)) /
                      static_cast<float>(std::max(1L, _hold->last - _hold->moveFrom));
      const platform::Vec2 at = glm::mix(_hold->from, _hold->to, std::min(1.0f, t));
      frame.pointer = {.present = true,
                       .down = _frame <= _hold->last,
                       .wentDown = _frame == _hold->first,
                       .wentUp = _frame == _hold->last + 1,
                       .position = at,
                       .delta = at - _lastHeld};
      // Kept so that the next frame's delta is the step from this point.
      _lastHeld = at;
    }
    // The element is located in the frame the tap is due, not when it was scheduled, so a test can
    // plan a tap on a button of a screen that has yet to open.
    for (const auto& [at, element] : _taps) {
      if (at == _frame) frame.pointer = platform::PointerState::Tap(Centre(element));
    }
    return frame;
  }

 private:
  platform::Vec2 Centre(const std::string& element) const {
    platform::Object& object = Found(_scene->Find(element), "object " + element);
    return Found(object.GetComponent<platform::RectTransform>(), "RectTransform on " + element)
        .ScreenPosition();
  }

  std::optional<platform::InputScript> _play;
  std::vector<std::pair<long, platform::Key>> _presses;
  std::vector<std::pair<long, std::string>> _taps;
  // All three times are frame numbers of this source; the positions are in screen pixels.
  struct Hold {
    long first;
    long moveFrom;
    long last;
    platform::Vec2 from;
    platform::Vec2 to;
  };
  std::optional<Hold> _hold;
  platform::Vec2 _lastHeld{0.0f};
  // Not owned: the scene's input system holds this source, not the other way round.
  platform::Scene* _scene = nullptr;
  // Raised before it is compared, so an entry for frame 0 would never fire.
  long _frame = 0;
};

// Walks parent before children, in child order. Local values are enough, because a moved parent
// changes the hash through its own entry. The name and the active flag make an object that was
// swapped or switched off count even if nothing moved.
void AddTree(const platform::Transform& transform, platform::StateHash& hash) {
  hash.Add(transform.Owner().Name());
  hash.Add(std::uint64_t{transform.Owner().ActiveSelf()});
  hash.Add(transform.LocalPosition());
  hash.Add(transform.LocalRotation());
  hash.Add(transform.LocalScale());
  for (const platform::Transform* child : transform.Children()) AddTree(*child, hash);
}

// Everything of the run to the last bit, the game time among it; the screens are left out, as
// the pause screen shows in one run only.
std::uint64_t PlayHash(platform::Scene& scene) {
  // The fields go in by a fixed order, which both runs share. Adding one here changes the hashes
  // of both alike, as no expected value is written down in these tests.
  platform::StateHash hash;
  for (const platform::Transform* root : scene.RootTransforms()) {
    if (root->Owner().Name() != "Screens") AddTree(*root, hash);
  }
  const Player* player = Player::Default();
  // A height of -1 stands for having no runner, so that a missing runner differs from one of
  // height 0.
  hash.Add(player ? player->height : -1.0f);
  hash.Add(static_cast<std::uint64_t>(Found(UIManager::Default(), "UI").CurentState()));
  hash.Add(static_cast<std::uint64_t>(MoneyManager::GetMoney(scene.System<platform::Prefs>())));
  // The exact bits of the time, not a rounded value: a clock that crept on by the smallest step
  // during a pause would show.
  hash.Add(std::bit_cast<std::uint64_t>(scene.GetClock().TimeAsDouble()));
  return hash.Value();
}

// Opened must be checked first: when the content fails to load there is no session, and the other
// methods reach through it.
class Game {
 public:
  // An empty folder means preferences in memory, so the test starts without stored choices; a
  // given folder makes them last from one Game to the next. The seed is set before the session
  // opens, so that anything drawn while loading is the same too.
  explicit Game(const std::filesystem::path& dataDir = {}) {
    platform::Random::Default().Reset(SEED);
    _session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .dataDir = dataDir,
                           .keepPrefsInMemory = dataDir.empty()});
    if (!_session) return;
    Scene().System<platform::Canvas>().SetScreenSize(SCREEN);
    // Picks the first level explicitly, the one the careful script is written for.
    Found(LevelManager::Default(), "the level manager").SelectLevel(0, false);
  }
  bool Opened() const { return _session != nullptr; }
  platform::Scene& Scene() { return _session->GetScene(); }

  // The careful player's script of level 1 (it taps PLAY first), or no play at all.
  PlayWithPauses& Hands(bool careful) {
    std::optional<platform::InputScript> play;
    if (careful) {
      std::string error;
      play = platform::LoadInputScript(
          std::string(SLIMELINE_SOURCE_DIR) + "/docs/scripts/careful_level1.json", error);
      EXPECT_TRUE(play) << error;
    } else {
      platform::InputScript start;
      start.Tap(0.5, Centre(START_BUTTON));
      play = std::move(start);
    }
    auto hands = std::make_unique<PlayWithPauses>(std::move(play));
    hands->SetScene(Scene());
    // Taken before the move, which empties the pointer; the object itself stays where it is on the
    // heap.
    PlayWithPauses& ref = *hands;
    Scene().System<platform::Input>().SetSource(std::move(hands));
    return ref;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Scene().Frame(1.0 / 60.0);
  }
  long Frame() { return Scene().GetClock().FrameCount(); }
  PauseMenu& Menu() { return Found(PauseMenu::Default(), "the pause menu"); }
  UIManager& Ui() { return Found(UIManager::Default(), "the UI manager"); }
  platform::Object& Find(std::string_view path) {
    return Found(Scene().Find(path), "object " + std::string(path));
  }
  platform::Vec2 Centre(std::string_view path) {
    return Found(Find(path).GetComponent<platform::RectTransform>(), "RectTransform")
        .ScreenPosition();
  }
  // An inactive screen counts as fully transparent, whatever alpha its group was left with.
  float ScreenAlpha() {
    platform::Object& screen = Find(PAUSE_SCREEN);
    if (!screen.ActiveInHierarchy()) return 0.0f;
    return Found(screen.GetComponent<platform::CanvasGroup>(), "CanvasGroup").Alpha();
  }

 private:
  std::unique_ptr<GameSession> _session;
};

// Frame of the careful run well into play (the screen has faded in, no drag is held) and how
// long the player stays paused.
constexpr long PAUSE_FRAME = 200;
// One and a half seconds at 60 frames a second: the pause comes in frame 200 and the resume in
// frame 290.
constexpr long PAUSED_FRAMES = 90;
constexpr long PLAY_ON_FRAMES = 400;  // past the careful script's drags and the first barriers

// Entry i is the state after frame i + 1, so the state after frame 200 is entry 199. On failure
// the list is empty, which the caller notices by its size; ASSERT cannot be used here because it
// needs a function returning void.
std::vector<std::uint64_t> UnpausedRun() {
  Game game;
  EXPECT_TRUE(game.Opened());
  if (!game.Opened()) return {};
  game.Hands(true);
  std::vector<std::uint64_t> hashes;
  for (long i = 0; i < PAUSE_FRAME + PLAY_ON_FRAMES; ++i) {
    game.Frames(1);
    hashes.push_back(PlayHash(game.Scene()));
  }
  return hashes;
}

// The key serves whichever end of the pause has no button. With both flags set it is not sent at
// all.
struct WayCase {
  const char* name;
  bool pauseByButton;
  bool resumeByButton;
  platform::Key key;
};

class PauseAndResume : public testing::TestWithParam<WayCase> {};

TEST_P(PauseAndResume, StopsTheRunAndPlaysOnAsIfItNeverStopped) {
  const WayCase& c = GetParam();
  // Static, so the 600-frame reference run is played once and shared by the cases that follow in
  // the same process.
  static const std::vector<std::uint64_t> unpaused = UnpausedRun();
  ASSERT_EQ(unpaused.size(), static_cast<std::size_t>(PAUSE_FRAME + PLAY_ON_FRAMES));

  Game game;
  ASSERT_TRUE(game.Opened());
  PlayWithPauses& hands = game.Hands(true);
  if (c.pauseByButton) {
    hands.TapAt(PAUSE_FRAME, PAUSE_BUTTON);
  } else {
    hands.PressAt(PAUSE_FRAME, c.key);
  }
  const long resumeFrame = PAUSE_FRAME + PAUSED_FRAMES;
  if (c.resumeByButton) {
    hands.TapAt(resumeFrame, RESUME_BUTTON);
  } else {
    hands.PressAt(resumeFrame, c.key);
  }

  // The last of these frames is the one that receives the pausing input.
  game.Frames(static_cast<int>(PAUSE_FRAME));
  ASSERT_EQ(game.Ui().CurentState(), State::Process);
  ASSERT_TRUE(game.Menu().IsPaused());
  EXPECT_TRUE(game.Scene().GetClock().Paused());
  const Player& runner = Found(Player::Default(), "the runner");
  const platform::Vec3 position = runner.GetTransform().Position();
  const float height = runner.height;
  const float time = game.Scene().GetClock().Time();
  // The frame that pauses still plays in full: from here on the two runs differ by the pause.
  EXPECT_EQ(PlayHash(game.Scene()), unpaused[PAUSE_FRAME - 1]);

  // Stops one short of the resuming frame: frames 201 to 289 all have to be still.
  game.Frames(static_cast<int>(PAUSED_FRAMES - 1));
  EXPECT_TRUE(game.Menu().IsPaused());
  EXPECT_EQ(runner.GetTransform().Position(), position) << "the runner moved while paused";
  EXPECT_EQ(runner.height, height);
  EXPECT_EQ(game.Scene().GetClock().Time(), time) << "the game clock ran while paused";
  EXPECT_EQ(PlayHash(game.Scene()), unpaused[PAUSE_FRAME - 1]) << "something moved";
  // The screen fades in on wall-clock time although the game's clock is stopped.
  EXPECT_FLOAT_EQ(game.ScreenAlpha(), 1.0f);
  EXPECT_TRUE(game.Scene().System<platform::Canvas>().WorldLabelsHidden());

  // The frame that resumes started paused: the run goes on from the next one.
  game.Frames(1);
  // Frame 290 has ended the pause but not moved the game on, so the hash is still that of frame
  // 200.
  EXPECT_FALSE(game.Menu().IsPaused());
  EXPECT_EQ(PlayHash(game.Scene()), unpaused[PAUSE_FRAME - 1]);
  // Frame 291 is matched with entry 200, the unpaused run's frame 201, and so on to its last
  // entry, 599. ASSERT stops at the first difference, as every later frame would differ after it.
  for (long j = 0; j < PLAY_ON_FRAMES; ++j) {
    game.Frames(1);
    ASSERT_FALSE(game.Menu().IsPaused()) << "frame " << game.Frame();
    ASSERT_EQ(PlayHash(game.Scene()), unpaused[static_cast<std::size_t>(PAUSE_FRAME + j)])
        << j << " frames after the resume the run differs from one never paused";
  }
  EXPECT_FALSE(game.Scene().System<platform::Canvas>().WorldLabelsHidden());
  // By now the fade-out has had 400 frames to finish.
  EXPECT_FLOAT_EQ(game.ScreenAlpha(), 0.0f) << "the pause screen has not gone";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseAndResume,
    testing::Values(WayCase{"EscapeTwice", false, false, platform::Key::Escape},
                    WayCase{"BackKeyTwice", false, false, platform::Key::Back},
                    WayCase{"ControllerBTwice", false, false, platform::Key::PadB},
                    WayCase{"ControllerStartTwice", false, false, platform::Key::PadStart},
                    WayCase{"PauseButtonThenResumeButton", true, true, platform::Key::Escape},
                    WayCase{"PauseButtonThenEscape", true, false, platform::Key::Escape}),
    named_cases::CaseName{});

struct StateCase {
  const char* name;
  State state;
};

class EscapeOutsideARun : public testing::TestWithParam<StateCase> {};

// Sets the state directly instead of playing up to a win or a loss, since the state is what
// decides whether Escape may pause.
TEST_P(EscapeOutsideARun, DoesNotPause) {
  Game game;
  ASSERT_TRUE(game.Opened());
  PlayWithPauses& hands = game.Hands(false);
  game.Frames(2);
  game.Ui().SetCurentState(GetParam().state);
  // Comes well before the script's own tap on PLAY at half a second, so the Start case really is
  // still on the start screen.
  hands.PressAt(game.Frame() + 2, platform::Key::Escape);
  game.Frames(30);
  EXPECT_FALSE(game.Menu().IsPaused());
  EXPECT_FALSE(game.Scene().GetClock().Paused());
  EXPECT_FALSE(game.Find(PAUSE_SCREEN).ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(States, EscapeOutsideARun,
                         testing::Values(StateCase{"Start", State::Start},
                                         StateCase{"Win", State::Win},
                                         StateCase{"Fail", State::Fail}),
                         named_cases::CaseName{});

struct ConfirmCase {
  const char* name;
  platform::Key key;
};

class ConfirmKey : public testing::TestWithParam<ConfirmCase> {};

// The key presses each screen's main button: PLAY on the start screen, RESUME on the pause one.
TEST_P(ConfirmKey, PressesTheScreensMainButton) {
  Game game;
  ASSERT_TRUE(game.Opened());
  // No script here: the one from Hands would tap PLAY by itself and hide a key that does nothing.
  auto hands = std::make_unique<PlayWithPauses>(std::nullopt);
  PlayWithPauses& press = *hands;
  game.Scene().System<platform::Input>().SetSource(std::move(hands));
  game.Frames(10);
  press.PressAt(game.Frame() + 2, GetParam().key);
  game.Frames(30);
  ASSERT_EQ(game.Ui().CurentState(), State::Process);
  press.PressAt(game.Frame() + 2, platform::Key::Escape);
  game.Frames(30);
  ASSERT_TRUE(game.Menu().IsPaused());
  // PadStart also opens and closes the pause, so this case shows too that one press resumes
  // without pausing again at once.
  press.PressAt(game.Frame() + 2, GetParam().key);
  game.Frames(30);
  EXPECT_FALSE(game.Menu().IsPaused());
  EXPECT_FALSE(game.Scene().GetClock().Paused());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfirmKey,
                         testing::Values(ConfirmCase{"Enter", platform::Key::Enter},
                                         ConfirmCase{"ControllerA", platform::Key::PadA},
                                         ConfirmCase{"ControllerStart", platform::Key::PadStart}),
                         named_cases::CaseName{});

// A plain test can share the name with the fixture above, because the instantiated suite is called
// Keys/ConfirmKey.
TEST(ConfirmKey, SpaceDoesNotPressPlay) {
  Game game;
  ASSERT_TRUE(game.Opened());
  auto hands = std::make_unique<PlayWithPauses>(std::nullopt);
  // Scheduled before the source is handed over, as the pointer is empty afterwards.
  hands->PressAt(12, platform::Key::Space);
  game.Scene().System<platform::Input>().SetSource(std::move(hands));
  game.Frames(40);
  EXPECT_EQ(game.Ui().CurentState(), State::Start);
}

// A finger held on the road when the game pauses goes on dragging under the pause screen (the
// canvas keeps the drag where it began): it steers nothing, then or once the run resumes, so the
// run plays on as if the finger had kept still.
std::vector<std::uint64_t> HoldThroughAPause(platform::Vec2 movedTo) {
  Game game;
  EXPECT_TRUE(game.Opened());
  if (!game.Opened()) return {};
  PlayWithPauses& hands = game.Hands(false);
  constexpr platform::Vec2 DOWN{270.0f, 700.0f};
  // Escape arrives in frame 152, ahead of the first movement in 154, and the finger lifts in 201,
  // before the resume in 210. The whole movement therefore falls inside the pause, and the 90
  // frames after it would reveal steering that was only put off.
  hands.HoldAt(150, 153, 200, DOWN, movedTo);
  hands.PressAt(152, platform::Key::Escape);
  hands.PressAt(210, platform::Key::Escape);
  std::vector<std::uint64_t> hashes;
  for (int frame = 0; frame < 300; ++frame) {
    game.Frames(1);
    hashes.push_back(PlayHash(game.Scene()));
  }
  return hashes;
}

TEST(PauseMenu, ADragHeldIntoThePauseSteersNothing) {
  // The reference run goes through the same press and lift but has its starting point as its
  // target, so movement is the one thing in which the two differ.
  const std::vector<std::uint64_t> still = HoldThroughAPause({270.0f, 700.0f});
  const std::vector<std::uint64_t> dragged = HoldThroughAPause({520.0f, 600.0f});
  ASSERT_EQ(still.size(), dragged.size());
  for (std::size_t frame = 0; frame < still.size(); ++frame) {
    ASSERT_EQ(dragged[frame], still[frame])
        << "the drag under the pause screen steered, frame " << frame + 1;
  }
}

TEST(PauseMenu, RestartGoesBackToTheStartOfTheLevelWithTheClockRunning) {
  Game game;
  ASSERT_TRUE(game.Opened());
  PlayWithPauses& hands = game.Hands(false);
  hands.PressAt(180, platform::Key::Escape);
  game.Frames(200);
  ASSERT_TRUE(game.Menu().IsPaused());
  // A copy, since the restart puts a new runner in place of this one.
  const platform::Vec3 travelled = Found(Player::Default(), "runner").GetTransform().Position();
  hands.TapAt(game.Frame() + 1, RESTART_BUTTON);
  game.Frames(3);
  EXPECT_FALSE(game.Menu().IsPaused());
  EXPECT_FALSE(game.Scene().GetClock().Paused());
  EXPECT_EQ(game.Ui().CurentState(), State::Start);
  const Player& fresh = Found(Player::Default(), "the new runner");
  // Measured from the origin: the new runner has to be more than one unit nearer to it than the
  // old one was.
  EXPECT_LT(glm::length(fresh.GetTransform().Position()), glm::length(travelled) - 1.0f)
      << "the runner is not back at the start";
  EXPECT_FALSE(fresh.IsMoving());
}

// How the player leaves mid-run: a browser tab hidden and shown again sends both before the next
// frame (a hidden tab draws none); a desktop window that loses focus goes on drawing frames.
struct LeaveCase {
  const char* name;
  int framesAway;
};

class LeavingMidRun : public testing::TestWithParam<LeaveCase> {};

// Leaving is allowed to pause in its own way; what counts is that the player returns to an open
// pause screen with the runner standing still.
TEST_P(LeavingMidRun, ComesBackToThePauseScreenWithTheRunStill) {
  Game game;
  ASSERT_TRUE(game.Opened());
  game.Hands(false);
  game.Frames(150);
  ASSERT_EQ(game.Ui().CurentState(), State::Process);
  ASSERT_FALSE(game.Menu().IsPaused());

  platform::FocusPause focus(game.Scene());
  focus.Away();
  // With 0 this runs no frame, so Away and Back reach the game between the same two frames.
  game.Frames(GetParam().framesAway);
  focus.Back();
  game.Frames(3);
  EXPECT_TRUE(game.Menu().IsPaused()) << "no pause screen on return";
  EXPECT_TRUE(game.Scene().GetClock().Paused()) << "the run goes on under the pause screen";
  const Player& runner = Found(Player::Default(), "the runner");
  const platform::Vec3 position = runner.GetTransform().Position();
  game.Frames(30);
  EXPECT_EQ(runner.GetTransform().Position(), position);

  // Calls the menu directly, as the ways of resuming by key and button have their own tests.
  game.Menu().Resume();
  game.Frames(30);
  EXPECT_FALSE(game.Scene().GetClock().Paused());
  EXPECT_NE(runner.GetTransform().Position(), position) << "resuming does not play on";
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingMidRun,
                         testing::Values(LeaveCase{"BrowserTabHiddenAndShownBetweenTwoFrames", 0},
                                         LeaveCase{"DesktopFocusLostWhileFramesGoOn", 20}),
                         [](const testing::TestParamInfo<LeaveCase>& info) {
                           return std::string(info.param.name);
                         });

// No hands are installed, so nothing taps PLAY and the game stays on the start screen while focus
// goes and returns.
TEST(PauseMenu, LeavingOnTheStartScreenShowsNoPauseScreen) {
  Game game;
  ASSERT_TRUE(game.Opened());
  game.Frames(10);
  ASSERT_EQ(game.Ui().CurentState(), State::Start);
  platform::FocusPause focus(game.Scene());
  focus.Away();
  focus.Back();
  game.Frames(3);
  EXPECT_FALSE(game.Menu().IsPaused());
  EXPECT_FALSE(game.Scene().GetClock().Paused());
}

TEST(PauseMenu, ReduceMotionIsOffAtFirstAndKeptForTheNextSession) {
  const std::filesystem::path dataDir =
      std::filesystem::path(testing::TempDir()) / "pause_menu_reduce_motion";
  // Clears what an aborted earlier run may have left; a stored choice would fail the check that
  // the setting starts off.
  std::filesystem::remove_all(dataDir);
  {
    // The inner block closes the first session before the second one opens the same folder, so the
    // choice has to come from storage.
    Game game(dataDir);
    ASSERT_TRUE(game.Opened());
    EXPECT_FALSE(ReduceMotion(game.Scene()));
    PlayWithPauses& hands = game.Hands(false);
    hands.PressAt(120, platform::Key::Escape);
    // Thirty frames after Escape, when the pause screen is up. The toggle must change the setting
    // without closing the menu.
    hands.TapAt(150, MOTION_TOGGLE);
    game.Frames(160);
    ASSERT_TRUE(game.Menu().IsPaused());
    EXPECT_TRUE(ReduceMotion(game.Scene()));
    EXPECT_TRUE(Found(game.Find(MOTION_TOGGLE).GetComponent<MotionToggle>(), "switch").ShowsOn());
  }
  Game again(dataDir);
  ASSERT_TRUE(again.Opened());
  EXPECT_TRUE(ReduceMotion(again.Scene())) << "the choice was not stored";
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace game
