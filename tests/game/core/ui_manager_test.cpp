/*
 * Checks how UIManager swaps panels when its state changes, the order of the events it raises, and
 * how panels fade. The fixture loads a scene with one panel for each state and sends the show,
 * hide and state-change events into one journal, so their relative order can be compared. Tests
 * set a state, step frames where a fade has to run, and read the journal or the panels' active
 * flags and canvas groups. Handlers are added after the first frame, so the journal holds nothing
 * from the panels' own start.
 */
#include "game/core/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/canvas_group.h"
#include "tests/game/support/game_content.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

using State = UIManager::State;

// Start is the one panel without _hideOnStart, which makes it the visible one after loading. Fail
// alone sets its own _animDuration.
constexpr std::string_view SCENE = R"({"format": "slimeline-scene", "version": 1,
  "objects": [
    {"name": "Screens", "components": [{"type": "UIManager", "_startPanel": "Screens/Start",
      "_processPanel": "Screens/Process", "_winPanel": "Screens/Win",
      "_failPanel": "Screens/Fail"}],
     "children": [
       {"name": "Start", "components": [{"type": "Panel"}]},
       {"name": "Process", "components": [{"type": "Panel", "_hideOnStart": true}]},
       {"name": "Win", "components": [{"type": "Panel", "_hideOnStart": true}]},
       {"name": "Fail", "components": [{"type": "Panel", "_hideOnStart": true,
                                          "_animDuration": 0.5}]}]}
  ]})";

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a state added later.
const char* Name(State s) {
  switch (s) {
    case State::Start:
      return "Start";
    case State::Process:
      return "Process";
    case State::Win:
      return "Win";
    case State::Fail:
      return "Fail";
  }
  return "?";
}

class UIManagerTest : public testing::Test {
 protected:
  // Loading happens here and not in a constructor because gtest's ASSERT macros return from the
  // function, which a constructor doesn't allow.
  void SetUp() override {
    _game.Write("scene.json", SCENE);
    ASSERT_TRUE(_game.Load()) << _game.errors;
    _game.Frames(1);
    for (const char* name : {"Start", "Process", "Win", "Fail"}) {
      Panel& panel = PanelOf(name);
      // The name is captured by value since the loop variable is gone when the handler runs; the
      // literal it points to lives on. The state is asked for inside the handler, to record what a
      // listener would see at that moment.
      panel.onPanelShow.Subscribe([this, name] {
        _journal.push_back(std::string("show ") + name + " while " + Name(Ui().CurentState()));
      });
      panel.onPanelHide.Subscribe(
          [this, name] { _journal.push_back(std::string("hide ") + name); });
    }
    Ui().OnStateChanged.Subscribe([this](State from, State to) {
      _journal.push_back(std::string("changed ") + Name(from) + ">" + Name(to) + " while " +
                         Name(Ui().CurentState()));
    });
  }

  UIManager& Ui() { return Found(UIManager::Default(), "UIManager"); }
  platform::Object& PanelObject(std::string_view name) {
    const std::string path = "Screens/" + std::string(name);
    return Found(_game.scene->Find(path), "object " + path);
  }
  Panel& PanelOf(std::string_view name) {
    return Found(PanelObject(name).GetComponent<Panel>(), "Panel on " + std::string(name));
  }
  platform::CanvasGroup& Group(std::string_view name) {
    return Found(PanelObject(name).GetComponent<platform::CanvasGroup>(),
                 "CanvasGroup on " + std::string(name));
  }

  test::GameContent _game;
  std::vector<std::string> _journal;
};

TEST_F(UIManagerTest, PanelsStartAsAuthored) {
  EXPECT_EQ(Ui().CurentState(), State::Start);
  EXPECT_TRUE(PanelObject("Start").ActiveSelf());
  EXPECT_TRUE(Group("Start").BlocksRaycasts());
  for (const char* hidden : {"Process", "Win", "Fail"}) {
    EXPECT_FALSE(PanelObject(hidden).ActiveSelf()) << hidden;
    EXPECT_FALSE(Group(hidden).BlocksRaycasts()) << hidden;
  }
}

// A case names just the state to reach. The state it starts from is derived in the test body.
struct Transition {
  const char* name;
  State to;
  std::vector<std::string> journal;
};

class Transitions : public UIManagerTest, public testing::WithParamInterface<Transition> {};

TEST_P(Transitions, ShowTheNewPanelThenHideTheOldThenAnnounce) {
  // Walk the game's states up to the one before the change under test.
  const State from = GetParam().to == State::Start ? State::Win : State::Start;
  if (from != State::Start) Ui().SetCurentState(from);
  // These frames let the fades of the first change finish, and clearing the journal drops its
  // entries.
  _game.Frames(30);
  _journal.clear();
  Ui().SetCurentState(GetParam().to);
  // No frame runs between the change and this check, so all three entries come from within the
  // SetCurentState call.
  EXPECT_EQ(_journal, GetParam().journal);
  EXPECT_EQ(Ui().CurentState(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    UIManager, Transitions,
    testing::Values(
        Transition{"StartToProcess",
                   State::Process,
                   {"show Process while Start", "hide Start", "changed Start>Process while Start"}},
        Transition{"StartToFail",
                   State::Fail,
                   {"show Fail while Start", "hide Start", "changed Start>Fail while Start"}},
        Transition{"WinToStart",
                   State::Start,
                   {"show Start while Win", "hide Win", "changed Win>Start while Win"}}),
    named_cases::CaseName{});

TEST_F(UIManagerTest, TheSameStateAgainChangesNothing) {
  Ui().SetCurentState(State::Start);
  EXPECT_TRUE(_journal.empty());
  EXPECT_TRUE(PanelObject("Start").ActiveSelf());
}

TEST_F(UIManagerTest, FadesTakeTheirDurationAndAHiddenPanelIgnoresTouchesAtOnce) {
  Ui().SetCurentState(State::Process);
  // Raycast blocking switches within the call itself, while alpha still has its whole fade ahead.
  EXPECT_FALSE(Group("Start").BlocksRaycasts());
  EXPECT_TRUE(Group("Process").BlocksRaycasts());
  EXPECT_FLOAT_EQ(Group("Process").Alpha(), 0.0f);
  _game.Frames(14);
  // The old panel stays active while it fades out and is switched off once the fade is over,
  // between frames 14 and 16.
  EXPECT_TRUE(PanelObject("Start").ActiveSelf());
  EXPECT_GT(Group("Process").Alpha(), 0.5f);
  EXPECT_LT(Group("Process").Alpha(), 1.0f);
  _game.Frames(2);
  EXPECT_FALSE(PanelObject("Start").ActiveSelf());
  EXPECT_FLOAT_EQ(Group("Start").Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(Group("Process").Alpha(), 1.0f);
}

TEST_F(UIManagerTest, AQuickTapHidesAPanelThatIsStillFadingIn) {
  Ui().SetCurentState(State::Process);
  _game.Frames(5);
  Ui().SetCurentState(State::Fail);
  _game.Frames(20);
  EXPECT_FALSE(PanelObject("Process").ActiveSelf());
  // Alpha resting at 0 shows that the interrupted fade-in no longer drives the group.
  EXPECT_FLOAT_EQ(Group("Process").Alpha(), 0.0f);
  EXPECT_TRUE(PanelObject("Fail").ActiveSelf());
}

TEST_F(UIManagerTest, ShowingAShownPanelRestartsItsFadeFromZero) {
  // The panel is called directly because UIManager ignores a change to the state it is already in.
  PanelOf("Start").ShowPanel();
  EXPECT_FLOAT_EQ(Group("Start").Alpha(), 0.0f);
  _game.Frames(16);
  EXPECT_FLOAT_EQ(Group("Start").Alpha(), 1.0f);
}

}  // namespace
}  // namespace game
