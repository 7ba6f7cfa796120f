/*
 * Loads UI components from JSON templates and checks three things: valid values arrive as the
 * components' own setters would leave them, bad values are refused with an error that names file,
 * line and path, and a loaded screen answers a scripted pointer. The fixture writes a template to
 * a temporary content folder, loads it by name through an asset store whose registry holds the UI
 * types, and the tests instantiate the result into one small UI scene. Tests that use the pointer
 * run a frame after instantiating, before they read a screen position or press.
 */
#include "platform/ui/ui_types.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/data/asset_store.h"
#include "platform/data/registry.h"
#include "platform/data/template.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/drag_surface.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_resources.h"
#include "platform/ui/world_label.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::UiScene;

// Members are built in the order they are declared: the store takes the content folder and the
// registry, so both must stay above it.
class UiTypesTest : public testing::Test {
 protected:
  // Runs once the store has been built on the registry, and before any test body loads a template,
  // so each test starts with the UI types known.
  UiTypesTest() { RegisterUiTypes(_registry); }

  // The file is written with the ".json" ending but loaded without it, and a name may hold a
  // folder, as "screens/menu" does. A failure is recorded with EXPECT, since ASSERT needs a
  // function that returns void. The result can therefore be null, and callers must check it before
  // they instantiate it.
  const Template* Load(std::string_view name, std::string_view text) {
    _content.Write(std::string(name) + ".json", text);
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate(name, errors);
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    return loaded;
  }
  // The errors of a template that must not load.
  ErrorList Refused(std::string_view name, std::string_view text) {
    _content.Write(std::string(name) + ".json", text);
    ErrorList errors;
    EXPECT_EQ(_store.LoadTemplate(name, errors), nullptr);
    return errors;
  }

  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  UiScene _ui{{540.0f, 960.0f}};
};

// Every designer value of every element, some of them out of range so that the setters' clamps
// show.
constexpr const char* PANEL = R"({"format": "slimeline-template", "version": 1,
  "name": "Panel",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "pivot": [0.5, 0],
     "anchoredPosition": [10, -20], "sizeDelta": [-40, 300], "fitsSafeArea": true,
     "sortOrder": 3},
    {"type": "CanvasGroup", "alpha": 1.5, "blocksRaycasts": false, "interactable": false},
    {"type": "Image", "color": "#FF804080", "sprite": "button_face", "imageType": "Sliced",
     "sliceScale": 0.5, "preserveAspect": true, "raycastTarget": false}
  ],
  "children": [
    {"name": "Title", "components": [
      {"type": "RectTransform"},
      {"type": "Label", "text": "{0}<sprite index=0>", "fontSize": -3, "align": "Right",
       "verticalAlign": "Bottom", "wrap": true, "shrinkToFit": true, "lineSpacing": 1.2,
       "color": [1, 1, 0], "raycastTarget": true, "outlineColor": "#102030",
       "outlineWidth": -2, "shadowColor": [0, 0, 0, 0.5], "shadowOffset": [0, 6]}]},
    {"name": "Rounded", "components": [
      {"type": "RectTransform"}, {"type": "Image", "sprite": 2, "roundedRadius": 48}]},
    {"name": "Play", "components": [
      {"type": "RectTransform"}, {"type": "Image", "sprite": null},
      {"type": "Button", "interactable": false, "target": "Rounded"}]},
    {"name": "Surface", "components": [{"type": "RectTransform"}, {"type": "DragSurface"}]},
    {"name": "Floating", "components": [
      {"type": "WorldLabel", "text": "+1", "fontSize": 0.8, "color": [1, 0.5, 0, 0],
       "outlineColor": "#000000", "outlineWidth": 0.05, "shadowColor": [0, 0, 0, 0.5],
       "shadowOffset": [0, 0.04]}]}
  ]
})";

// Where a setter may change what it is given, the expected value is read back from a component set
// up in code, so the test doesn't repeat the limits themselves. Values that should pass through
// unchanged are compared with literals. The whole tree comes from one Instantiate call, and
// children are then looked up by name from its root.
TEST_F(UiTypesTest, LoadedElementsMatchTheSameValuesSetInCode) {
  const Template* panel = Load("panel", PANEL);
  ASSERT_NE(panel, nullptr);
  Object& root = Instantiate(*panel, _ui.scene);

  RectTransform expectedRect;
  expectedRect.SetAnchors({0, 0.5f}, {1, 1});
  expectedRect.SetPivot({0.5f, 0});
  expectedRect.SetAnchoredPosition({10, -20});
  expectedRect.SetSizeDelta({-40, 300});
  const auto* rect = root.GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->AnchorMin(), expectedRect.AnchorMin());
  EXPECT_EQ(rect->AnchorMax(), expectedRect.AnchorMax());
  EXPECT_EQ(rect->Pivot(), expectedRect.Pivot());
  EXPECT_EQ(rect->AnchoredPosition(), expectedRect.AnchoredPosition());
  EXPECT_EQ(rect->SizeDelta(), expectedRect.SizeDelta());
  EXPECT_TRUE(rect->FitsSafeArea());
  EXPECT_EQ(rect->SortOrder(), 3);

  CanvasGroup expectedGroup;
  // The same 1.5 as in the template goes through the setter here. If loading wrote the value past
  // the setter, the two alphas would differ as soon as the setter limits its input.
  expectedGroup.SetAlpha(1.5f);
  const auto* group = root.GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Alpha(), expectedGroup.Alpha());
  EXPECT_FALSE(group->BlocksRaycasts());
  EXPECT_FALSE(group->Interactable());

  const auto* image = root.GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  // The eight hex digits are read as red, green, blue, alpha: FF is 1, 80 is 128/255, 40 is
  // 64/255, and the last 80 is an alpha of 128/255.
  EXPECT_EQ(image->GetColor(), Color(1.0f, 128 / 255.0f, 64 / 255.0f, 128 / 255.0f));
  EXPECT_EQ(image->SpriteIndex(), static_cast<int>(SpriteId::ButtonFace));
  EXPECT_EQ(image->GetType(), Image::Type::Sliced);
  EXPECT_EQ(image->SliceScale(), 0.5f);
  EXPECT_TRUE(image->PreserveAspect());
  EXPECT_FALSE(image->RaycastTarget());

  Label expectedLabel;
  expectedLabel.SetFontSize(-3.0f);
  // Six hex digits carry no alpha, so #102030 must equal the colour built from three parts. The
  // width of -2 again shows whatever the setter makes of a negative number.
  expectedLabel.SetOutline(Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f), -2.0f);
  const auto* label = Found(root.FindChild("Title"), "object Title").GetComponent<Label>();
  ASSERT_NE(label, nullptr);
  // The text is kept as written: loading neither fills in the placeholder nor takes out the sprite
  // tag.
  EXPECT_EQ(label->Text(), "{0}<sprite index=0>");
  EXPECT_EQ(label->FontSize(), expectedLabel.FontSize());
  EXPECT_EQ(label->Align(), TextAlign::Right);
  EXPECT_EQ(label->VerticalAlign(), TextVerticalAlign::Bottom);
  EXPECT_TRUE(label->Wrap());
  EXPECT_TRUE(label->ShrinkToFit());
  EXPECT_EQ(label->LineSpacing(), 1.2f);
  EXPECT_EQ(label->GetColor(), Color(1, 1, 0));
  EXPECT_TRUE(label->RaycastTarget());
  EXPECT_EQ(label->OutlineColor(), expectedLabel.OutlineColor());
  EXPECT_EQ(label->OutlineWidth(), expectedLabel.OutlineWidth());
  EXPECT_EQ(label->ShadowColor(), Color(0, 0, 0, 0.5f));
  EXPECT_EQ(label->ShadowOffset(), Vec2(0, 6));

  // The radius wins over the sprite written beside it, as SetRoundedRect after SetSprite would.
  Image expectedRounded;
  expectedRounded.SetSprite(2);
  expectedRounded.SetRoundedRect(48.0f);
  const auto* rounded = Found(root.FindChild("Rounded"), "object Rounded").GetComponent<Image>();
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(rounded->SpriteIndex(), expectedRounded.SpriteIndex());
  EXPECT_EQ(rounded->GetType(), expectedRounded.GetType());
  EXPECT_EQ(rounded->SliceScale(), expectedRounded.SliceScale());

  Object* play = root.FindChild("Play");
  ASSERT_NE(play, nullptr);
  // A null sprite in the data reads back as index -1, the same value the sprite range in the error
  // cases below begins with.
  EXPECT_EQ(Found(play->GetComponent<Image>(), "Image on Play").SpriteIndex(), -1);
  const auto* button = play->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->Interactable());
  // Rounded is a sibling of Play, so the target's name is not looked up below the button.
  // Comparing pointers shows that the button refers to the Image of this very instance, not just
  // to an equal one.
  EXPECT_EQ(button->TargetGraphic(), rounded);
  EXPECT_NE(Found(root.FindChild("Surface"), "object Surface").GetComponent<DragSurface>(),
            nullptr);

  // Floating has no RectTransform in the template: a WorldLabel loads without one.
  const auto* floating =
      Found(root.FindChild("Floating"), "object Floating").GetComponent<WorldLabel>();
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->Text(), "+1");
  EXPECT_EQ(floating->FontSize(), 0.8f);
  EXPECT_EQ(floating->GetColor(), Color(1.0f, 0.5f, 0.0f, 0.0f));
  EXPECT_EQ(floating->OutlineColor(), Color::Black());
  EXPECT_EQ(floating->OutlineWidth(), 0.05f);
  EXPECT_EQ(floating->ShadowColor(), Color(0, 0, 0, 0.5f));
  EXPECT_EQ(floating->ShadowOffset(), Vec2(0, 0.04f));
}

// Templates name sprites through the registry while drawing goes by atlas index, so the two lists
// must agree or a template would show the wrong picture.
TEST_F(UiTypesTest, SpriteNamesAreTheAtlasNames) {
  const auto* names = _registry.EnumValues(typeid(SpriteId));
  ASSERT_NE(names, nullptr);
  const SpriteAtlas& atlas = *UiResources::Shared()->sprites;
  // The loop below only visits names the registry knows. Without equal counts, an atlas sprite
  // that has no registered name would go unnoticed.
  ASSERT_EQ(static_cast<int>(names->size()), atlas.Count());
  for (const auto& [name, index] : *names) {
    EXPECT_EQ(atlas.Find(name), index) << name;
  }
}

// One row of the table below: a component with a single wrong value and the error it must give.
struct BadValue {
  const char* name;
  const char* component;  // one component entry, on line 2 of its file
  const char* message;    // after "file:2: /components/0/"
};

// The fixture already derives from testing::Test, so the parameter is added with
// WithParamInterface; TestWithParam would bring in a second Test base.
class UiTypesBadValue : public UiTypesTest, public testing::WithParamInterface<BadValue> {};

TEST_P(UiTypesBadValue, IsReportedAtItsPlace) {
  const std::string text = std::string(R"({"format": "slimeline-template", "version": 1,
  "components": [)") + GetParam().component +
                           "]}";
  const ErrorList errors = Refused("bad", text);
  // Exactly one error is allowed, so a bad value must not set off follow-up errors about the same
  // component.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]),
            _content.Shown("bad.json") + ":2: /components/0/" + GetParam().message);
}

// The sprite cases depend on the atlas: with 22 sprites the indices run from 0 to 21, so 22 is the
// first one refused, while -1 stays valid. Adding or renaming a sprite means updating the range or
// the list of names in these messages. In the last case alpha is valid, so the error must point at
// the second value and not at the component as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiTypesBadValue,
    testing::Values(
        BadValue{"UnknownAlign", R"({"type": "Label", "align": "Centre"})",
                 "align: expected one of Left, Center, Right, got \"Centre\""},
        BadValue{"FontSizeAsText", R"({"type": "Label", "fontSize": "big"})",
                 "fontSize: expected a number, got a string"},
        BadValue{"WorldLabelTextAsNumber", R"({"type": "WorldLabel", "text": 1})",
                 "text: expected a string, got a number"},
        BadValue{"UnknownImageType", R"({"type": "Image", "imageType": "Tiled"})",
                 "imageType: expected one of Simple, Sliced, got \"Tiled\""},
        BadValue{"SpriteIndexOutOfRange", R"({"type": "Image", "sprite": 22})",
                 "sprite: expected a whole number from -1 to 21, got 22"},
        BadValue{"UnknownSpriteName", R"({"type": "Image", "sprite": "coins"})",
                 "sprite: expected one of coin, chest, hand, star, heart, play, restart, next, "
                 "sound_on, sound_off, music, check, close, pause, white, rounded_rect, "
                 "button_face, circle, round_button, music_note, speaker, slash, got \"coins\""},
        BadValue{"SpriteAsBoolean", R"({"type": "Image", "sprite": true})",
                 "sprite: expected a sprite's index or name, got a boolean"},
        BadValue{"AnchorOfOneNumber", R"({"type": "RectTransform", "anchorMin": [0.5]})",
                 "anchorMin: expected an array of 2 numbers, got 1"},
        BadValue{"InteractableAsText",
                 R"({"type": "CanvasGroup", "alpha": 1, "interactable": "yes"})",
                 "interactable: expected true or false, got a string"}),
    named_cases::CaseName{});

// Refused only loads and never instantiates, so the error has to come from reading the template.
// The object Empty does exist, which sets this apart from a misspelt name. The button is the
// second component, hence index 1 in the path.
TEST_F(UiTypesTest, AButtonTargetWithoutAGraphicIsReportedWhenRead) {
  const ErrorList errors = Refused("target", R"({"format": "slimeline-template", "version": 1,
  "components": [{"type": "RectTransform"}, {"type": "Button", "target": "Empty"}],
  "children": [{"name": "Empty"}]})");
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]), _content.Shown("target.json") +
                                        ":2: /components/1/target: object \"Empty\" has no "
                                        "Graphic component");
}

// A screen as a designer writes one: a fading group over a backdrop, a title and a play button at
// the bottom.
constexpr const char* MENU = R"({"format": "slimeline-template", "version": 1,
  "name": "Menu",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup"},
    {"type": "Image", "color": "#FFE0F0", "raycastTarget": false}
  ],
  "children": [
    {"name": "Title", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 200], "sizeDelta": [900, 200]},
      {"type": "Label", "text": "Slimeline", "fontSize": 120, "outlineWidth": 6}]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -160], "sizeDelta": [600, 200]},
      {"type": "Image", "color": "#40C060", "sprite": "button_face", "imageType": "Sliced"},
      {"type": "Button"}],
     "children": [{"name": "Caption", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Label", "text": "Play"}]}]}
  ]
})";

// Runs the whole way from JSON to a click: load, instantiate, subscribe, run a frame, then tap at
// the positions the layout gives. The counter is never reset, so each check compares with the
// running total.
TEST_F(UiTypesTest, AScreenFromDataAnswersAScriptedClick) {
  const Template* menu = Load("screens/menu", MENU);
  ASSERT_NE(menu, nullptr);
  Object& root = Instantiate(*menu, _ui.scene);
  auto* play = Found(root.FindChild("Play"), "object Play").GetComponent<Button>();
  ASSERT_NE(play, nullptr);
  int clicks = 0;
  play->onClick.Subscribe([&clicks] { ++clicks; });
  // One frame passes with the new screen in the scene before its positions are read and the
  // pointer first goes down.
  _ui.Frame();

  const Vec2 button =
      Found(play->GetComponent<RectTransform>(), "RectTransform on Play").ScreenPosition();
  // Bottom-anchored: the button sits in the lower part of the screen whatever its height.
  EXPECT_GT(button.y, 960.0f * 0.75f);
  // A tap is a press frame followed by a release frame at the same point. A count of one shows
  // that the pair makes a single click, not one for each frame.
  _ui.Tap(button);
  EXPECT_EQ(clicks, 1);
  // The caption over the button is no raycast target: a tap on the label still presses it; a tap
  // on the backdrop does nothing.
  const Object& caption = Found(root.FindChild("Play/Caption"), "object Play/Caption");
  // The caption is stretched over the whole button by anchors from 0 to 1 and a size delta of 0,
  // so its position lies on the button.
  _ui.Tap(Found(caption.GetComponent<RectTransform>(), "RectTransform on Play/Caption")
              .ScreenPosition());
  EXPECT_EQ(clicks, 2);
  // At y = 100 the tap is far above the button, which was checked to lie below y = 720.
  _ui.Tap({270.0f, 100.0f});
  EXPECT_EQ(clicks, 2);

  // Switching interaction off on the group, as a fading-out panel does, stops the button.
  Found(root.GetComponent<CanvasGroup>(), "CanvasGroup on the menu").SetInteractable(false);
  // No frame runs between the switch and the tap, so the change must already count for the next
  // press. The button's own flag is untouched: the group on the root acts on its descendants.
  _ui.Tap(button);
  EXPECT_EQ(clicks, 2);
}

// The empty object path in the override means the root of the nested template, which is where the
// CanvasGroup sits. The name "Locked" takes the place of the template's own "Menu".
TEST_F(UiTypesTest, AnOverrideOfANestedScreenGoesThroughTheSetter) {
  // The menu has to be written first, since the hud refers to it by name when it is loaded.
  ASSERT_NE(Load("screens/menu", MENU), nullptr);
  const Template* hud = Load("screens/hud", R"({"format": "slimeline-template", "version": 1,
  "children": [{"template": "screens/menu", "name": "Locked",
                "overrides": [{"object": "", "type": "CanvasGroup", "interactable": false,
                               "alpha": -1}]}]})");
  ASSERT_NE(hud, nullptr);
  Object& root = Instantiate(*hud, _ui.scene);
  Object* locked = root.FindChild("Locked");
  ASSERT_NE(locked, nullptr);
  // The override's -1 comes back as 0, which a plain write to the stored alpha would not give.
  EXPECT_EQ(Found(locked->GetComponent<CanvasGroup>(), "CanvasGroup on Locked").Alpha(), 0.0f);
  auto* play = Found(locked->FindChild("Play"), "object Locked/Play").GetComponent<Button>();
  ASSERT_NE(play, nullptr);
  int clicks = 0;
  play->onClick.Subscribe([&clicks] { ++clicks; });
  _ui.Frame();
  // The same tap that counts as a click on the plain menu must do nothing here, so the overridden
  // group also reaches a button that came from the nested template.
  _ui.Tap(
      Found(play->GetComponent<RectTransform>(), "RectTransform on Locked/Play").ScreenPosition());
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTypesTest, ADragSurfaceFromDataReportsTheDrag) {
  // The slide area: full screen, behind the screens, an invisible image for the pointer to hit.
  const Template* slide = Load("slide", R"({"format": "slimeline-template", "version": 1,
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
     "sortOrder": -10},
    {"type": "Image", "color": [1, 1, 1, 0]},
    {"type": "DragSurface"}]})");
  ASSERT_NE(slide, nullptr);
  auto* surface = Instantiate(*slide, _ui.scene).GetComponent<DragSurface>();
  ASSERT_NE(surface, nullptr);
  Vec2 total{0.0f};
  surface->onDrag.Subscribe([&total](Vec2 delta) { total += delta; });
  _ui.Frame();
  // The press also carries a pointer delta, from (0, 0) to (100, 500), which must not count as
  // dragging.
  _ui.Press({100.0f, 500.0f});
  _ui.MoveTo({130.0f, 490.0f});
  _ui.Release({160.0f, 490.0f});
  // The move adds (30, -10) and the release frame another (30, 0), which makes (60, -10). Movement
  // in the release frame therefore counts, and no first stretch of the drag is swallowed.
  EXPECT_EQ(total, Vec2(60.0f, -10.0f));
}

}  // namespace
}  // namespace platform
