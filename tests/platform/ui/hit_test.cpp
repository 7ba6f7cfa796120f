/*
 * Checks which graphic lies under a point, and then what that means for buttons. The first tests
 * call the canvas raycast directly on overlapping boxes while changing order, groups, flags and
 * transforms. The button tests send scripted presses and releases through the same kind of scene
 * and count clicks, look at the pressed state, or ask whether the canvas reports the press as
 * taken. Each parameterised case builds a fresh scene, so its change cannot leak into the next
 * one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/label.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::UiScene;

// Two overlapping boxes at the centre: `below` first, `above` drawn after it.
struct Overlap {
  // Members initialise in declaration order, and the later ones use the earlier ones: ui must come
  // before root, and root before both boxes. Creating below before above also decides which one is
  // on top.
  UiScene ui;
  Object& root = ui.Element("root", nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
  Image& below = ui.Box("below", &root, {0, 0}, {400, 400});
  Image& above = ui.Box("above", &root, {100, 0}, {400, 400});
  // Around the centre x of 540, below spans 340 to 740 and above, shifted by 100, spans 440 to
  // 840. So x = 590 is in both, while x = 360 is only in below.
  const Vec2 shared{540.0f + 50.0f, 960.0f};  // inside both
  const Vec2 onlyBelow{540.0f - 180.0f, 960.0f};
};

TEST(Raycast, TopmostElementWins) {
  Overlap o;
  EXPECT_EQ(o.ui.canvas.Raycast(o.shared), &o.above);
  EXPECT_EQ(o.ui.canvas.Raycast(o.onlyBelow), &o.below);
  EXPECT_EQ(o.ui.canvas.Raycast({5.0f, 5.0f}), nullptr);
}

TEST(Raycast, ChildrenAreAboveTheirParent) {
  Overlap o;
  Image& child = o.ui.Box("child", &o.below.Owner(), {0, 0}, {50, 50});
  // The child sits inside `below`, but `above` is a later sibling of `below` and covers it.
  EXPECT_EQ(o.ui.canvas.Raycast({540.0f, 960.0f}), &o.above);
  // With above gone, the point is covered by below and its child, and the child must win.
  o.above.Owner().SetActive(false);
  EXPECT_EQ(o.ui.canvas.Raycast({540.0f, 960.0f}), &child);
}

TEST(Raycast, TopLevelElementsFollowTheirSortOrder) {
  UiScene ui;
  Image& first = ui.Box("first", nullptr, {0, 0}, {100, 100});
  Image& second = ui.Box("second", nullptr, {0, 0}, {100, 100});
  EXPECT_EQ(ui.canvas.Raycast({540.0f, 960.0f}), &second);
  // With equal sort orders the later element was on top; a higher order must outrank creation
  // order.
  first.Owner().GetComponent<RectTransform>()->SetSortOrder(10);
  EXPECT_EQ(ui.canvas.Raycast({540.0f, 960.0f}), &first);
}

// One change applied to a fresh Overlap. When hitsAbove is false the ray must land on below, not
// on nothing, so a case also fails if its change blocks the pointer altogether.
struct PassCase {
  const char* name;
  std::function<void(Overlap&)> change;
  bool hitsAbove;
};

class RaycastThrough : public testing::TestWithParam<PassCase> {};

TEST_P(RaycastThrough, GroupsAndFlagsDecideWhatThePointerReaches) {
  Overlap o;
  GetParam().change(o);
  // No frame runs between the change and the raycast, so the canvas must answer from the current
  // state rather than from the last drawn frame.
  Graphic* hit = o.ui.canvas.Raycast(o.shared);
  EXPECT_EQ(hit, GetParam().hitsAbove ? static_cast<Graphic*>(&o.above) : &o.below);
}

// Visibility and reachability are separate here: a clear colour or a group at zero alpha still
// stops the ray, while a cleared target flag, a non-blocking group, an inactive object, a disabled
// graphic or a zero scale lets it through.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RaycastThrough,
    testing::Values(
        PassCase{"Plain", [](Overlap&) {}, true},
        PassCase{"NotATarget", [](Overlap& o) { o.above.SetRaycastTarget(false); }, false},
        PassCase{"Transparent", [](Overlap& o) { o.above.SetColor(Color::Clear()); }, true},
        PassCase{"GroupBlocks", [](Overlap& o) { o.above.Owner().AddComponent<CanvasGroup>(); },
                 true},
        PassCase{"GroupLetsThrough",
                 [](Overlap& o) {
                   o.above.Owner().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                 },
                 false},
        PassCase{"GroupOnAnAncestorLetsThrough",
                 [](Overlap& o) {
                   // Wrap `above` in a panel whose group stops blocking (a panel fading out).
                   Object& panel =
                       o.ui.Element("panel", &o.root, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
                   // The group sits on the panel and not on above itself, so the case passes only
                   // if the setting reaches descendants.
                   panel.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                   // The panel fills root and was added after below, so above keeps its place in
                   // front; only the group changes the result. The panel has no graphic of its own
                   // to catch the ray.
                   o.above.GetComponent<RectTransform>()->SetParent(
                       panel.GetComponent<RectTransform>());
                 },
                 false},
        PassCase{"GroupAtZeroAlphaStillBlocks",
                 [](Overlap& o) { o.above.Owner().AddComponent<CanvasGroup>().SetAlpha(0.0f); },
                 true},
        PassCase{"Inactive", [](Overlap& o) { o.above.Owner().SetActive(false); }, false},
        PassCase{"GraphicDisabled", [](Overlap& o) { o.above.SetEnabled(false); }, false},
        PassCase{"ShrunkToNothing",
                 [](Overlap& o) { o.above.GetTransform().SetLocalScale(Vec3(0.0f)); }, false}),
    named_cases::CaseName{});

TEST(Raycast, FollowsRotationAndScale) {
  UiScene ui;
  Image& bar = ui.Box("bar", nullptr, {0, 0}, {400, 20});
  EXPECT_EQ(ui.canvas.Raycast({540.0f + 150.0f, 960.0f}), &bar);
  // The 400 by 20 bar first spans x 340 to 740, so x = 690 hits. After a quarter turn it spans y
  // 760 to 1160 and only x 530 to 550, so (690, 960) misses and (540, 810) hits.
  bar.GetTransform().SetLocalRotation(glm::angleAxis(90.0f * DEG_TO_RAD, VEC3_FORWARD));
  EXPECT_EQ(ui.canvas.Raycast({540.0f + 150.0f, 960.0f}), nullptr);
  EXPECT_EQ(ui.canvas.Raycast({540.0f, 960.0f - 150.0f}), &bar);
}

// A button at the centre of the screen over a full-screen backdrop.
struct ButtonScreen {
  UiScene ui;
  // The references below are filled in order, each from the one before. They all point into the
  // scene, so they dangle once the panel is destroyed; ui, clicks and the two points stay valid.
  Object& panel = ui.Element("panel", nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Image& backdrop = panel.AddComponent<Image>();
  Image& face = ui.Box("button", &panel, {0, 0}, {300, 120});
  Button& button = face.Owner().AddComponent<Button>();
  int clicks = 0;
  const Vec2 centre{540.0f, 960.0f};
  const Vec2 outside{100.0f, 100.0f};

  ButtonScreen() {
    // The handler captures this, so a ButtonScreen must not be copied or moved after construction.
    button.onClick.Subscribe([this] { ++clicks; });
    ui.Frame();
  }
};

struct ClickCase {
  const char* name;
  std::function<void(ButtonScreen&)> play;
  int clicks;
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, ClicksOnlyWhenReachableAndInteractable) {
  ButtonScreen s;
  GetParam().play(s);
  EXPECT_EQ(s.clicks, GetParam().clicks);
}

// A click needs the press and the release both on the button, with the button reachable and
// interactable throughout. Cases that expect 0 each break one of these conditions.
// TapWithinOneFrame delivers press and release together, and must not lose the click.
INSTANTIATE_TEST_SUITE_P(
    Canvas, ButtonClick,
    testing::Values(ClickCase{"Tap", [](ButtonScreen& s) { s.ui.Tap(s.centre); }, 1},
                    ClickCase{"HeldThenReleased",
                              [](ButtonScreen& s) {
                                s.ui.Press(s.centre);
                                // A 20 pixel slide stays inside the button, which spans x 390 to
                                // 690, so it must not cancel the click.
                                s.ui.MoveTo(s.centre + Vec2(20.0f, 0.0f));
                                s.ui.Release(s.centre + Vec2(20.0f, 0.0f));
                              },
                              1},
                    ClickCase{"TapWithinOneFrame",
                              [](ButtonScreen& s) { s.ui.Pointer(s.centre, false, true, true); },
                              1},
                    ClickCase{"TwoTaps",
                              [](ButtonScreen& s) {
                                s.ui.Tap(s.centre);
                                s.ui.Tap(s.centre);
                              },
                              2},
                    ClickCase{"ReleasedOutside",
                              [](ButtonScreen& s) {
                                s.ui.Press(s.centre);
                                s.ui.MoveTo(s.outside);
                                s.ui.Release(s.outside);
                              },
                              0},
                    ClickCase{"PressedOutsideReleasedOnIt",
                              [](ButtonScreen& s) {
                                s.ui.Press(s.outside);
                                s.ui.MoveTo(s.centre);
                                s.ui.Release(s.centre);
                              },
                              0},
                    ClickCase{"NotInteractable",
                              [](ButtonScreen& s) {
                                s.button.SetInteractable(false);
                                s.ui.Tap(s.centre);
                              },
                              0},
                    ClickCase{"GroupNotInteractable",
                              [](ButtonScreen& s) {
                                s.group.SetInteractable(false);
                                s.ui.Tap(s.centre);
                              },
                              0},
                    ClickCase{"GroupLetsRaycastsThrough",
                              [](ButtonScreen& s) {
                                // The button itself stays interactable, but the ray passes the
                                // whole panel, so the press never reaches it.
                                s.group.SetBlocksRaycasts(false);
                                s.ui.Tap(s.centre);
                              },
                              0},
                    ClickCase{"GroupClosesWhileHeld",
                              [](ButtonScreen& s) {
                                s.ui.Press(s.centre);
                                // The press was accepted while the group was open, so the click
                                // must depend on the state at release too.
                                s.group.SetInteractable(false);
                                s.ui.Release(s.centre);
                              },
                              0},
                    ClickCase{"PanelHidden",
                              [](ButtonScreen& s) {
                                s.panel.SetActive(false);
                                s.ui.Tap(s.centre);
                              },
                              0},
                    ClickCase{"CoveredByAnotherElement",
                              [](ButtonScreen& s) {
                                // The cover is a later top-level element, so it lies over the
                                // panel, and its 600 by 600 area contains the 300 by 120 button. A
                                // plain image is enough to stop the press.
                                s.ui.Box("cover", nullptr, {0, 0}, {600, 600});
                                s.ui.Tap(s.centre);
                              },
                              0},
                    ClickCase{"LabelOnTheButtonPassesThePressOn",
                              [](ButtonScreen& s) {
                                Object& text = s.ui.Element("text", &s.face.Owner(), {0, 0}, {1, 1},
                                                            Vec2(0.5f), {0, 0}, {0, 0});
                                // Being a child of the face, the label is hit first once it is a
                                // raycast target. The press has to find the button on its parent
                                // for the click to count.
                                text.AddComponent<Label>().SetRaycastTarget(true);
                                s.ui.Tap(s.centre);
                              },
                              1},
                    ClickCase{"PointerLeftTheWindowWhileHeld",
                              [](ButtonScreen& s) {
                                s.ui.Press(s.centre);
                                s.ui.input.SetPointer(PointerState{});
                                // The press ends here with no release, which must count as a
                                // cancel and not as a click.
                                s.ui.Frame();
                              },
                              0},
                    ClickCase{"TransparentButtonStillClicks",
                              [](ButtonScreen& s) {
                                s.face.SetColor(Color::Clear());
                                s.ui.Tap(s.centre);
                              },
                              1}),
    named_cases::CaseName{});

TEST(ButtonLook, PressedTintAndScaleWhileHeldDisabledTintWhenOff) {
  ButtonScreen s;
  s.ui.Press(s.centre);
  // Moving to the same point just passes ten frames with the pointer held, enough for the feedback
  // scale to come within 0.005 of its target.
  for (int i = 0; i < 10; ++i) s.ui.MoveTo(s.centre);
  EXPECT_TRUE(s.button.Pressed());
  EXPECT_EQ(s.face.Tint(), Button::PRESSED_TINT);
  auto* rect = s.face.GetComponent<RectTransform>();
  EXPECT_NEAR(rect->FeedbackScale(), Button::PRESSED_SCALE, 0.005f);
  // Sliding off the button lifts it again without a click.
  for (int i = 0; i < 10; ++i) s.ui.MoveTo(s.outside);
  // The pointer is still held here; leaving the button is enough to clear the pressed state.
  EXPECT_FALSE(s.button.Pressed());
  EXPECT_EQ(s.face.Tint(), Button::NORMAL_TINT);
  EXPECT_NEAR(rect->FeedbackScale(), 1.0f, 0.005f);
  s.ui.Release(s.outside);
  // Disabling comes after the release, so the disabled tint is checked on a button that no press
  // is acting on.
  s.button.SetInteractable(false);
  s.ui.Frame();
  EXPECT_EQ(s.face.Tint(), Button::DISABLED_TINT);
  EXPECT_EQ(s.clicks, 0);
}

TEST(ButtonClickHandler, MayDestroyTheButton) {
  ButtonScreen s;
  // The panel owns the button, so this destroys the button while its own click event is being
  // raised. After the first tap the test must not touch s.button, s.face or the other references.
  s.button.onClick.Subscribe([&] { s.ui.scene.Destroy(s.panel); });
  s.ui.Tap(s.centre);
  // Lands where the button used to be; a count still at 1 shows that the destroyed button no
  // longer hears taps.
  s.ui.Tap(s.centre);
  EXPECT_EQ(s.clicks, 1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The expected value of taken applies to the frame of the press; the frame of the release must
// read false in both cases.
struct TakenCase {
  const char* name;
  bool onButton;
  bool taken;
};

class PressTaken : public testing::TestWithParam<TakenCase> {};

// A press on a button is the button's: the game must not read it as a tap on the world too.
TEST_P(PressTaken, OnlyAPressOnAButtonIsTakenAndOnlyInItsFrame) {
  const TakenCase& c = GetParam();
  UiScene ui;
  Object& root = ui.Element("root", nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
  // This image fills the screen, so the press at (200, 400) does hit a graphic. That case shows
  // that being hit is not enough: only a button takes the press.
  ui.Box("world", &root, {0, 0}, {1080, 1920});
  Image& face = ui.Box("button", &root, {300, 0}, {200, 200});
  face.Owner().AddComponent<Button>();
  // The button is 200 wide and centred at x = 840, so it spans 740 to 940 and the second point is
  // well clear of it.
  const Vec2 at = c.onButton ? Vec2(540.0f + 300.0f, 960.0f) : Vec2(200.0f, 400.0f);
  EXPECT_FALSE(ui.canvas.PressTakenThisFrame());
  ui.Press(at);
  EXPECT_EQ(ui.canvas.PressTakenThisFrame(), c.taken);
  ui.Release(at);
  EXPECT_FALSE(ui.canvas.PressTakenThisFrame()) << "a later frame still reads the press";
}

INSTANTIATE_TEST_SUITE_P(Presses, PressTaken,
                         testing::Values(TakenCase{"OnAButton", true, true},
                                         TakenCase{"OnPlainImage", false, false}),
                         named_cases::CaseName{});

}  // namespace
}  // namespace platform
