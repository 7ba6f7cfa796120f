/*
 * Checks how RectTransform and the canvas turn anchors, pivots, offsets and scales into screen
 * pixels. The main test crosses a table of screen sizes with a table of layouts; each layout pairs
 * a function that builds the element with one that computes the expected rectangle. Positions
 * start at the top left with y running down, and canvas units become pixels through the canvas's
 * scale factor. Further tests cover the scale rules, safe area margins, setting positions by
 * screen point, rotation and projection of world points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::UiScene;

// The reference is 1080 × 1920, and a match of 0.5 gives the geometric mean of the two axis
// ratios. For 768 × 1024 they are 0.7111 and 0.5333, and the root of their product is 0.61584.
struct Resolution {
  const char* name;
  Vec2 screen;
  float scale;  // screen pixels per canvas unit with the default match of 0.5
};

// Opposite corners in screen pixels, min at the top left.
struct Rect {
  Vec2 min, max;
};

// Both parts are functions because one case runs on several screens: build needs the scene of that
// run, and the expected corners depend on its size and scale.
struct LayoutCase {
  const char* name;
  // Builds the element to measure in the scene; returns it.
  std::function<RectTransform&(UiScene&)> build;
  // The expected screen rectangle for screen size W × H at scale s.
  std::function<Rect(float W, float H, float s)> expected;
};

// Anchors are fractions of the parent's rectangle, or of the canvas when parent is null. Where the
// two anchors differ on an axis, size is added to the stretched length, so a negative value insets
// it.
RectTransform& Make(UiScene& ui, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                    Vec2 position, Vec2 size) {
  return *ui.Element("e", parent, anchorMin, anchorMax, pivot, position, size)
              .GetComponent<RectTransform>();
}

const Resolution RESOLUTIONS[] = {
    {"Phone540x960", {540.0f, 960.0f}, 0.5f},
    {"Reference1080x1920", {1080.0f, 1920.0f}, 1.0f},
    {"Tall1170x2532", {1170.0f, 2532.0f}, 1.195260f},
    {"Tablet768x1024", {768.0f, 1024.0f}, 0.615840f},
};

const LayoutCase CASES[] = {
    {"CentredBox",
     [](UiScene& ui) -> RectTransform& {
       // Equal anchors leave the size as given: 200 × 100 around the centre, hence 100 and 50
       // units to each side.
       return Make(ui, nullptr, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {200, 100});
     },
     [](float W, float H, float s) {
       return Rect{{W / 2 - 100 * s, H / 2 - 50 * s}, {W / 2 + 100 * s, H / 2 + 50 * s}};
     }},
    {"TopLeftCornerPivot",
     [](UiScene& ui) -> RectTransform& {
       return Make(ui, nullptr, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50});
     },
     [](float, float, float s) {
       return Rect{{20 * s, 30 * s}, {120 * s, 80 * s}};
     }},
    {"BottomRightCornerPivot",
     [](UiScene& ui) -> RectTransform& {
       // With the pivot in the bottom right corner, the position moves that corner 10 units
       // inwards. At 540 × 960 and scale 0.5 the box runs from (485, 930) to (535, 955).
       return Make(ui, nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
     },
     [](float W, float H, float s) {
       return Rect{{W - 110 * s, H - 60 * s}, {W - 10 * s, H - 10 * s}};
     }},
    {"TopStripStretchedWithInsets",
     [](UiScene& ui) -> RectTransform& {
       // A size of -40 on the stretched axis takes 20 units off each end, while the height is a
       // plain 100. At 540 × 960 the strip runs from (10, 25) to (530, 75).
       return Make(ui, nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-40, 100});
     },
     [](float W, float, float s) {
       return Rect{{20 * s, 50 * s}, {W - 20 * s, 150 * s}};
     }},
    {"FullScreenStretch",
     [](UiScene& ui) -> RectTransform& {
       RectTransform& r = Make(ui, nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
       return r;
     },
     [](float W, float H, float) {
       return Rect{{0, 0}, {W, H}};
     }},
    {"ChildAtParentsTopRight",
     [](UiScene& ui) -> RectTransform& {
       Object& parent =
           ui.Element("parent", nullptr, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {400, 400});
       // The parent reaches 200 units from the centre, and the child hangs inwards from its top
       // right corner, so it covers 100 to 200 across and -200 to -100 down.
       return Make(ui, &parent, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100});
     },
     [](float W, float H, float s) {
       return Rect{{W / 2 + 100 * s, H / 2 - 200 * s}, {W / 2 + 200 * s, H / 2 - 100 * s}};
     }},
    {"ChildStretchedInScaledParent",
     [](UiScene& ui) -> RectTransform& {
       Object& parent =
           ui.Element("parent", nullptr, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {400, 200});
       parent.GetTransform().SetLocalScale(Vec3(2.0f));
       // The child is 380 × 180 in its parent's units, and the parent's scale of 2 makes it 760 ×
       // 360 on the canvas, which is 380 and 180 to each side of the centre.
       return Make(ui, &parent, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {-20, -20});
     },
     [](float W, float H, float s) {
       return Rect{{W / 2 - 380 * s, H / 2 - 180 * s}, {W / 2 + 380 * s, H / 2 + 180 * s}};
     }},
    {"SafeAreaKeepsClearOfTheNotch",
     [](UiScene& ui) -> RectTransform& {
       // Margins are given in screen pixels, top then bottom, so the expected rectangle uses 90
       // and 60 without the canvas scale.
       ui.canvas.SetSafeArea(90.0f, 60.0f);
       RectTransform& r = Make(ui, nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
       r.SetFitsSafeArea(true);
       return r;
     },
     [](float W, float H, float) {
       return Rect{{0, 90}, {W, H - 60}};
     }},
};

// Four screens times eight layouts give 32 tests, each receiving one pair as a tuple.
class Layout : public testing::TestWithParam<std::tuple<Resolution, LayoutCase>> {};

TEST_P(Layout, PlacesTheRectangleOnScreen) {
  const auto& [resolution, layoutCase] = GetParam();
  UiScene ui(resolution.screen);
  EXPECT_NEAR(ui.canvas.ScaleFactor(), resolution.scale, 1e-4f);
  RectTransform& rect = layoutCase.build(ui);
  ui.Frame();
  ui.canvas.DrawList();  // drawn, as on a screen
  // LastLayout holds what the frame worked out, so Frame must run first. Its min and max are in
  // the element's own space, and toScreen takes them to pixels.
  const RectTransform::Layout& layout = rect.LastLayout();
  const Vec2 a = layout.toScreen.Apply(layout.min);
  const Vec2 b = layout.toScreen.Apply(layout.max);
  const Rect want = layoutCase.expected(resolution.screen.x, resolution.screen.y, resolution.scale);
  EXPECT_NEAR(a.x, want.min.x, 0.05f);
  EXPECT_NEAR(a.y, want.min.y, 0.05f);
  EXPECT_NEAR(b.x, want.max.x, 0.05f);
  EXPECT_NEAR(b.y, want.max.y, 0.05f);
  // The on-demand layout agrees with the one the frame computed.
  const RectTransform::Layout now = rect.ComputeLayout();
  EXPECT_NEAR(now.toScreen.Apply(now.min).x, a.x, 1e-3f);
  EXPECT_NEAR(now.toScreen.Apply(now.max).y, b.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Canvas, Layout,
                         testing::Combine(testing::ValuesIn(RESOLUTIONS), testing::ValuesIn(CASES)),
                         named_cases::CaseName{});

TEST(CanvasScale, MatchFactorMovesFromWidthToHeight) {
  UiScene ui({768.0f, 1024.0f});
  // At 0 the width alone sets the scale and at 1 the height alone. With the height in charge, 1024
  // / (1024 / 1920) brings the canvas back to 1920 units.
  ui.canvas.SetMatchWidthOrHeight(0.0f);
  EXPECT_NEAR(ui.canvas.ScaleFactor(), 768.0f / 1080.0f, 1e-5f);
  ui.canvas.SetMatchWidthOrHeight(1.0f);
  EXPECT_NEAR(ui.canvas.ScaleFactor(), 1024.0f / 1920.0f, 1e-5f);
  EXPECT_NEAR(ui.canvas.CanvasSize().y, 1920.0f, 1e-2f);
}

TEST(SafeArea, MarginsTallerThanTheScreenCollapseToALine) {
  UiScene ui({540.0f, 960.0f});
  // The top margin ends at 900 and the bottom one starts at 960 - 900 = 60, so the edges cross.
  // The height becomes 0 instead of negative, and the line sits halfway, at (900 + 60) / 2 = 480.
  ui.canvas.SetSafeArea(900.0f, 900.0f);
  RectTransform& rect = UiRect(ui.scene.CreateObject("safe"));
  rect.Stretch();
  rect.SetFitsSafeArea(true);
  const RectTransform::Layout layout = rect.ComputeLayout();
  EXPECT_EQ(layout.Size().y, 0.0f);
  EXPECT_NEAR(layout.toScreen.Apply(layout.min).y, 480.0f, 1e-3f);
}

TEST(CanvasScale, ExpandKeepsTheWholeReferenceOnScreen) {
  const Vec2 screens[] = {{768.0f, 1024.0f}, {1170.0f, 2532.0f}, {540.0f, 960.0f}};
  for (const Vec2 screen : screens) {
    UiScene ui(screen);
    // Expanding takes the smaller of the two ratios. For 768 × 1024 that is 0.5333, giving a
    // canvas of 1440 × 1920.
    ui.canvas.SetExpand(true);
    const Vec2 canvas = ui.canvas.CanvasSize();
    EXPECT_GE(canvas.x, 1080.0f - 1e-2f);
    EXPECT_GE(canvas.y, 1920.0f - 1e-2f);
    // One axis must match the reference exactly; otherwise the content would be scaled down more
    // than the screen requires.
    EXPECT_TRUE(std::abs(canvas.x - 1080.0f) < 1e-2f || std::abs(canvas.y - 1920.0f) < 1e-2f);
  }
}

TEST(CanvasScale, ZeroSizedWindowKeepsTheScaleFinite) {
  UiScene ui({0.0f, 0.0f});
  // The canvas size is a division by the scale, so a scale of 0 would spread infinities or NaN
  // through the layout.
  EXPECT_GT(ui.canvas.ScaleFactor(), 0.0f);
  EXPECT_TRUE(std::isfinite(ui.canvas.CanvasSize().x));
}

TEST(RectTransformPosition, ScreenPositionRoundTripsThroughAParent) {
  UiScene ui({540.0f, 960.0f});
  Object& parent = ui.Element("parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 300});
  parent.GetTransform().SetLocalScale(Vec3(1.5f));
  Object& child =
      ui.Element("child", &parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {10, 10});
  RectTransform& rect = *child.GetComponent<RectTransform>();
  // The setter has to undo the canvas scale of 0.5 and the parent's 1.5. The child's anchor sits
  // at x = 162.5 pixels, so reaching 400 takes 237.5 / 0.75, about 316.7 of the parent's units.
  rect.SetScreenPosition({400.0f, 123.0f});
  EXPECT_NEAR(rect.ScreenPosition().x, 400.0f, 1e-3f);
  EXPECT_NEAR(rect.ScreenPosition().y, 123.0f, 1e-3f);
}

TEST(RectTransformPosition, ReparentingKeepsTheScreenPosition) {
  UiScene ui;
  Object& target = ui.Element("target", nullptr, {1, 0}, {1, 0}, Vec2(0.5f), {-100, 100}, {50, 50});
  Object& icon =
      ui.Element("icon", nullptr, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {30, 40}, {20, 20});
  RectTransform& rect = *icon.GetComponent<RectTransform>();
  const Vec2 before = rect.ScreenPosition();
  // Passing true makes the transform recompute its local position under the new parent, so the
  // icon does not jump from (570, 1000).
  rect.SetParent(target.GetComponent<RectTransform>(), true);
  EXPECT_EQ(rect.ParentRect(), target.GetComponent<RectTransform>());
  EXPECT_NEAR(rect.ScreenPosition().x, before.x, 1e-3f);
  EXPECT_NEAR(rect.ScreenPosition().y, before.y, 1e-3f);
  // Its local position is now relative to the target: the flight towards (0, 0) ends there.
  rect.SetLocalPosition({0.0f, 0.0f});
  EXPECT_NEAR(rect.ScreenPosition().x, 1080.0f - 100.0f, 1e-3f);
  EXPECT_NEAR(rect.ScreenPosition().y, 100.0f, 1e-3f);
}

TEST(RectTransformRotation, TurnsCounterClockwiseOnScreen) {
  UiScene ui;
  // The pivot is the middle of the bar's left end, so that end stays at (540, 960) while the other
  // swings around it.
  Object& o = ui.Element("o", nullptr, Vec2(0.5f), Vec2(0.5f), {0, 0.5f}, {0, 0}, {100, 10});
  o.GetTransform().SetLocalRotation(glm::angleAxis(90.0f * DEG_TO_RAD, VEC3_FORWARD));
  const RectTransform::Layout layout = o.GetComponent<RectTransform>()->ComputeLayout();
  // The right end of the bar now points up the screen.
  const Vec2 tip = layout.toScreen.Apply({layout.max.x, 0.0f});
  EXPECT_NEAR(tip.x, 540.0f, 1e-3f);
  EXPECT_NEAR(tip.y, 960.0f - 100.0f, 1e-3f);
}

// An empty screen value means that the point must have no projection.
struct ProjectionCase {
  const char* name;
  Vec3 world;
  std::optional<Vec2> screen;
};

TEST(WorldToScreen, ProjectsThroughTheCameraOntoPixels) {
  const Vec2 screen(540.0f, 960.0f);
  const Mat4 projection = glm::perspective(60.0f * DEG_TO_RAD, screen.x / screen.y, 0.1f, 100.0f);
  // A camera at the origin looking down -z (GLM's convention).
  const Mat4 view = glm::lookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, -1.0f), VEC3_UP);
  const Mat4 viewProjection = projection * view;
  // Half the visible height at distance 10 for a 60 degree field of view, about 5.77. Points this
  // far up and down land exactly on the screen's top and bottom edges.
  const float halfHeight = std::tan(30.0f * DEG_TO_RAD) * 10.0f;
  const ProjectionCase cases[] = {
      {"centre", {0.0f, 0.0f, -10.0f}, Vec2(270.0f, 480.0f)},
      {"top edge", {0.0f, halfHeight, -10.0f}, Vec2(270.0f, 0.0f)},
      {"bottom edge", {0.0f, -halfHeight, -10.0f}, Vec2(270.0f, 960.0f)},
      {"behind the camera", {0.0f, 0.0f, 10.0f}, std::nullopt},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = WorldToScreen(viewProjection, screen, c.world);
    // Asserted first, because the lines below read c.screen whenever got has a value. The point
    // behind the camera needs this explicit rejection: its division by a negative depth would put
    // it at the centre of the screen.
    ASSERT_EQ(got.has_value(), c.screen.has_value());
    if (got) {
      EXPECT_NEAR(got->x, c.screen->x, 0.01f);
      EXPECT_NEAR(got->y, c.screen->y, 0.01f);
    }
  }
  // On the canvas the same point is in canvas units: half the pixels at 540 × 960.
  UiScene ui(screen);
  const auto centre = ui.canvas.WorldToCanvas(viewProjection, {0.0f, 0.0f, -10.0f});
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 540.0f, 0.01f);
  EXPECT_NEAR(centre->y, 960.0f, 0.01f);
}

}  // namespace
}  // namespace platform
