/*
 * Checks how text placed in the 3D world is drawn through the 2D canvas: where it lands, how large
 * it is, its colours, its draw order, and when it disappears. Each test builds its own scene with
 * a camera and one label, changes something, runs a frame and inspects the canvas's draw list.
 * Sizes and positions are measured from the vertices and compared with the camera's own projection
 * or with an earlier frame. Quads are told apart by the image of their batch, font atlas or sprite
 * atlas.
 */
#include "platform/ui/world_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_resources.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::Box2;
using testing_ui::UiScene;

// Given to both the canvas and the render world. The two must agree, because vertex positions from
// one are compared with points projected by the other.
constexpr Vec2 SCREEN{540.0f, 960.0f};

// The screen box around every vertex drawn with `image`.
Box2 Bounds(const DrawList2D& list, const ImageData* image) {
  Box2 box;
  for (const DrawBatch2D& batch : list.batches) {
    if (batch.image != image) continue;
    // Goes through the index range of each matching batch, since the vertices themselves don't say
    // which image they use. If no batch matches, the box stays empty.
    for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
      box.Add(list.vertices[list.indices[i]].position);
    }
  }
  return box;
}

// A 60° camera at the origin looking along +Z over a 540 × 960 screen, and one label on its own
// object ten units ahead.
struct WorldLabelScene {
  // The members below are already built when this runs, so it only sets them up. The clip planes
  // at 0.3 and 100 are what the near and far placement cases rely on.
  WorldLabelScene() {
    RenderWorld::Of(ui.scene).SetScreenSize(static_cast<int>(SCREEN.x), static_cast<int>(SCREEN.y));
    camera.SetFieldOfView(60.0f);
    camera.SetClipPlanes(0.3f, 100.0f);
    object.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    label.SetText("HH");
    label.SetFontSize(1.0f);
  }

  // The list belongs to the canvas, so read what is needed from it before running another frame.
  // The boxes from Glyphs() are copies and can be compared across frames.
  const DrawList2D& Frame() {
    ui.Frame();
    return ui.canvas.DrawList();
  }
  Box2 Glyphs() { return Bounds(Frame(), glyphs); }
  // Screen pixels per world unit at depth `depth`, measured with the camera's own projection.
  float PixelsPerUnit(float depth) const {
    // Screen y grows downwards, so the lower point comes first to give a positive distance. At
    // depth 10 the view is 2 × 10 × tan 30° ≈ 11.55 units high, so a unit covers about 960 / 11.55
    // ≈ 83 pixels.
    return camera.WorldToScreenPoint({0.0f, -0.5f, depth}).y -
           camera.WorldToScreenPoint({0.0f, 0.5f, depth}).y;
  }

  // Must stay the first member: the camera, the object, the label and the resources are all made
  // from it.
  UiScene ui{SCREEN};
  Camera& camera = ui.scene.CreateObject("camera").AddComponent<Camera>();
  Object& object = ui.scene.CreateObject("text");
  WorldLabel& label = object.AddComponent<WorldLabel>();
  const UiResources& resources = ui.canvas.Resources();
  const ImageData* glyphs = &resources.font->Atlas();
  const ImageData* sprites = &resources.sprites->Image();
};

struct PlacementCase {
  const char* name;
  Vec3 position;
  bool drawn;
};

class WorldLabelPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(WorldLabelPlacement, SitsWhereTheCameraSeesItsObject) {
  WorldLabelScene s;
  s.object.GetTransform().SetPosition(GetParam().position);
  const Box2 text = s.Glyphs();
  if (!GetParam().drawn) {
    // Nothing else in this scene draws, so the whole list must be empty, not just the part with
    // glyphs.
    EXPECT_TRUE(s.ui.canvas.DrawList().vertices.empty());
    return;
  }
  // An empty box runs from 1e9 to -1e9 and its centre works out at 0, so it has to be ruled out
  // before centres are compared.
  ASSERT_FALSE(text.Empty());
  const Vec3 expected = s.camera.WorldToScreenPoint(GetParam().position);
  // The capitals are centred on the point; glyph boxes carry a pixel or two of padding.
  EXPECT_NEAR(text.Centre().x, expected.x, 3.0f);
  EXPECT_NEAR(text.Centre().y, expected.y, 3.0f);
}

// At depth 10 the view reaches 5.77 units up and 5.77 × 540 / 960 ≈ 3.25 units sideways. A centre
// at x = -3.35 is thus about 0.1 units outside, close enough for the text to show, while 40 to the
// side or 30 up is far beyond it.
INSTANTIATE_TEST_SUITE_P(
    WorldLabel, WorldLabelPlacement,
    testing::Values(PlacementCase{"Centre", {0.0f, 0.0f, 10.0f}, true},
                    PlacementCase{"UpAndRight", {2.0f, 3.0f, 12.0f}, true},
                    PlacementCase{"DownAndLeft", {-1.5f, -4.0f, 9.0f}, true},
                    // Its centre is off the left edge, but the text reaches in.
                    PlacementCase{"HalfOffTheEdge", {-3.35f, 0.0f, 10.0f}, true},
                    PlacementCase{"BehindTheCamera", {0.0f, 0.0f, -10.0f}, false},
                    PlacementCase{"InsideTheNearPlane", {0.0f, 0.0f, 0.1f}, false},
                    PlacementCase{"BeyondTheFarPlane", {0.0f, 0.0f, 150.0f}, false},
                    PlacementCase{"FarOffToTheSide", {40.0f, 0.0f, 10.0f}, false},
                    PlacementCase{"FarAbove", {0.0f, 30.0f, 10.0f}, false}),
    named_cases::CaseName{});

TEST(WorldLabel, IsAsTallAsASignOfItsFontSizeAtThatDepth) {
  WorldLabelScene s;
  const Glyph& h = s.resources.font->GlyphOrReplacement(U'H');
  // The glyph's height per unit of font size. As the font size is 1, this is also its height in
  // world units, which the pixels per unit turn into a screen height.
  const float capPixels = h.size.y / static_cast<float>(Font::BASE_SIZE);
  const Box2 atTen = s.Glyphs();
  EXPECT_NEAR(atTen.Size().y, capPixels * s.PixelsPerUnit(10.0f), 0.5f);

  s.object.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
  const Box2 atTwenty = s.Glyphs();
  EXPECT_NEAR(atTwenty.Size().x, atTen.Size().x * 0.5f, 0.01f * atTen.Size().x);
  EXPECT_NEAR(atTwenty.Size().y, atTen.Size().y * 0.5f, 0.01f * atTen.Size().y);

  // Twice the font size at twice the depth cancels out, so the text is as tall as it was at first.
  s.label.SetFontSize(2.0f);
  EXPECT_NEAR(s.Glyphs().Size().y, atTen.Size().y, 0.01f * atTen.Size().y);
}

TEST(WorldLabel, GrowsWithTheLargestAxisOfItsWorldScale) {
  WorldLabelScene s;
  const Box2 plain = s.Glyphs();
  // A text holder scaled by a tween, with the label as its child.
  Object& holder = s.ui.scene.CreateObject("holder");
  holder.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
  s.object.GetTransform().SetParent(&holder.GetTransform(), false);
  s.object.GetTransform().SetLocalPosition(Vec3(0.0f));
  s.object.GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
  holder.GetTransform().SetLocalScale({0.5f, 3.0f, 1.0f});
  // The scales combine per axis to (0.5, 1.5, 1), whose largest is 1.5. Multiplying the largest
  // axis of each object instead would give 1 × 3 = 3.
  EXPECT_NEAR(s.Glyphs().Size().y, plain.Size().y * 1.5f, 0.01f * plain.Size().y);
  // A negative scale counts by its size.
  holder.GetTransform().SetLocalScale({-3.0f, 1.0f, 1.0f});
  s.object.GetTransform().SetLocalScale(Vec3(1.0f));
  const Box2 mirrored = s.Glyphs();
  EXPECT_NEAR(mirrored.Size().y, plain.Size().y * 3.0f, 0.01f * plain.Size().y);

  // Neither scale gives a usable size, so no quads may come out. NaN needs its own case because it
  // fails every ordered comparison, and a check such as "not above zero" must be phrased to catch
  // it.
  for (const Vec3 scale : {Vec3(0.0f), Vec3(std::nanf(""))}) {
    holder.GetTransform().SetLocalScale(scale);
    EXPECT_TRUE(s.Frame().vertices.empty());
  }
}

TEST(WorldLabel, TurnedFlatOnAStretchedBlockKeepsItsOwnSize) {
  WorldLabelScene s;
  const Box2 plain = s.Glyphs();
  // A finish stage 3 wide, 0.5 thick and 20 long, its label turned onto the top face with the
  // block's scale undone (y and z crossed by the turn).
  Object& block = s.ui.scene.CreateObject("block");
  block.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
  block.GetTransform().SetLocalScale({3.0f, 0.5f, 20.0f});
  s.object.GetTransform().SetParent(&block.GetTransform(), false);
  s.object.GetTransform().SetLocalPosition(Vec3(0.0f));
  s.object.GetTransform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
  // After the quarter turn about x, the label's y runs along the block's z: 3 × 1/3, 20 × 1/20 and
  // 0.5 × 2 all give 1. Multiplying axis by axis without the turn would give 0.5 × 1/20 and 20 × 2
  // = 40 for y and z, and a hugely enlarged label.
  s.object.GetTransform().SetLocalScale({1.0f / 3.0f, 1.0f / 20.0f, 2.0f});
  EXPECT_NEAR(s.Glyphs().Size().y, plain.Size().y, 0.01f * plain.Size().y);
}

TEST(WorldLabel, ColourAndItsAlphaReachTheQuads) {
  WorldLabelScene s;
  s.label.SetText("<color=#00FF00>1</color>2<sprite index=0>");
  s.label.SetColor(Color(1.0f, 0.5f, 0.0f, 0.25f));
  const DrawList2D& list = s.Frame();
  std::vector<Color> glyphColors, spriteColors;
  for (const DrawBatch2D& batch : list.batches) {
    // A quad is two triangles, six indices, so this step takes one colour from each quad.
    for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
      const Color c = list.vertices[list.indices[i]].color;
      (batch.image == s.glyphs ? glyphColors : spriteColors).push_back(c);
    }
  }
  ASSERT_EQ(glyphColors.size(), 2u);
  ASSERT_EQ(spriteColors.size(), 1u);
  // A colour tag replaces red, green and blue but keeps the label's alpha. The sprite stays white
  // and takes only the alpha.
  EXPECT_EQ(glyphColors[0], Color(0.0f, 1.0f, 0.0f, 0.25f));
  EXPECT_EQ(glyphColors[1], Color(1.0f, 0.5f, 0.0f, 0.25f));
  EXPECT_EQ(spriteColors[0], Color(1.0f, 1.0f, 1.0f, 0.25f));

  s.label.SetColor(Color(1.0f, 0.5f, 0.0f, 0.0f));
  EXPECT_TRUE(s.Frame().vertices.empty());
}

TEST(WorldLabel, FadesThroughAColourTweenWithItsOutline) {
  WorldLabelScene s;
  s.label.SetOutline(Color::Black(), 0.05f);
  s.label.SetColor(Color(1.0f, 0.9f, 0.2f, 0.0f));
  Tweens& tweens = s.ui.scene.System<Tweens>();
  WorldLabel& label = s.label;
  tweens
      .ColorTo([&label] { return label.GetColor(); },
               [&label](const Color& c) { label.SetColor(c); }, label.GetColor().WithAlpha(1.0f),
               0.5f)
      .SetTarget(label);
  // Runs a frame of its own before reading, so each call also moves the tween on by 1/60 s. An
  // empty list counts as alpha 0, as fully transparent text draws no quads.
  const auto fillAlpha = [&] {
    const DrawList2D& list = s.Frame();
    return list.vertices.empty() ? 0.0f : list.vertices.back().color.a;
  };
  // Fifteen frames and the one in fillAlpha make 16 of the tween's 30. The wide bounds leave room
  // for the easing curve.
  for (int i = 0; i < 15; ++i) s.Frame();
  const float halfway = fillAlpha();
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 1.0f);
  // One quad per glyph carries the letter and its outline, which fade together.
  ASSERT_EQ(s.ui.canvas.DrawList().vertices.size(), 2u * 4u);
  EXPECT_FLOAT_EQ(s.ui.canvas.DrawList().vertices.front().outlineColor.a, halfway);
  // With these the total is well past 30 frames, so the tween has ended and alpha must be exactly
  // 1.
  for (int i = 0; i < 30; ++i) s.Frame();
  EXPECT_EQ(fillAlpha(), 1.0f);
  EXPECT_EQ(s.ui.canvas.DrawList().vertices.front().outlineColor, Color::Black());
  EXPECT_LT(s.ui.canvas.DrawList().vertices.front().outlineEdge, 0.5f);
}

TEST(WorldLabel, AnInactiveDisabledOrDestroyedLabelDrawsNothing) {
  WorldLabelScene s;
  ASSERT_FALSE(s.Frame().vertices.empty());
  s.object.SetActive(false);
  EXPECT_TRUE(s.Frame().vertices.empty());
  s.object.SetActive(true);
  // Drawing has to come back after each switch, or the next empty list would prove nothing.
  EXPECT_FALSE(s.Frame().vertices.empty());
  s.label.SetEnabled(false);
  EXPECT_TRUE(s.Frame().vertices.empty());
  s.label.SetEnabled(true);
  EXPECT_FALSE(s.Frame().vertices.empty());

  s.ui.scene.Destroy(s.object);
  // One frame passes after Destroy before the check, so the label need only be gone by the second.
  // The scene's object and label references must not be used from here on.
  s.Frame();
  EXPECT_TRUE(s.Frame().vertices.empty());
}

TEST(WorldLabel, WithoutARunningCameraNothingIsDrawn) {
  WorldLabelScene s;
  s.camera.SetEnabled(false);
  EXPECT_TRUE(s.Frame().vertices.empty());
  s.camera.SetEnabled(true);
  EXPECT_FALSE(s.Frame().vertices.empty());
}

TEST(WorldLabel, FarLabelsDrawFirstAndTheScreenCoversThemAll) {
  WorldLabelScene s;
  s.label.SetColor(Color(1.0f, 0.0f, 0.0f));
  // Created after the near label, so drawing in creation order would put red first; only sorting
  // by depth gives blue, then red.
  Object& far = s.ui.scene.CreateObject("far");
  far.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
  WorldLabel& farLabel = far.AddComponent<WorldLabel>();
  farLabel.SetText("HH");
  farLabel.SetColor(Color(0.0f, 0.0f, 1.0f));
  s.ui.Box("panel", nullptr, {0.0f, 0.0f}, {100.0f, 100.0f}).SetColor(Color(0.0f, 1.0f, 0.0f));

  const DrawList2D& list = s.Frame();
  std::vector<Color> order;
  for (const Vertex2D& v : list.vertices) {
    // Runs of equal colour collapse into one entry. If the quads of two elements were interleaved,
    // a colour would appear twice and the list would no longer match.
    if (order.empty() || order.back() != v.color) order.push_back(v.color);
  }
  const std::vector<Color> expected{Color(0, 0, 1), Color(1, 0, 0), Color(0, 1, 0)};
  EXPECT_EQ(order, expected);
}

TEST(WorldLabel, FramesAllocateNothingOnceTheTextIsLaidOut) {
  WorldLabelScene s;
  s.label.SetText("+1<sprite index=0>");
  s.label.SetOutline(Color::Black(), 0.04f);
  s.label.SetShadow(Color(0.0f, 0.0f, 0.0f, 0.4f), {0.0f, 0.05f});
  Object& other = s.ui.scene.CreateObject("other");
  WorldLabel& otherLabel = other.AddComponent<WorldLabel>();
  otherLabel.SetText("x10");
  // Both move and one fades every frame.
  const auto frame = [&](int i) {
    const float t = static_cast<float>(i) * 0.05f;
    s.object.GetTransform().SetPosition({std::sin(t), 1.0f + t * 0.1f, 10.0f + std::cos(t)});
    other.GetTransform().SetPosition({std::cos(t), 0.0f, 12.0f - std::sin(t)});
    // Over the measured frames the alpha swings almost down to 0 and back, so the label's near
    // disappearance is covered too. The texts never change, since only frames after layout are
    // promised to be free of allocations.
    s.label.SetColor(Color(1.0f, 1.0f, 1.0f, 0.5f + 0.5f * std::sin(t)));
    s.ui.Frame();
  };
  for (int i = 0; i < 10; ++i) frame(i);
  ASSERT_FALSE(s.ui.canvas.DrawList().vertices.empty());
  // Counting starts here, after ten frames in which buffers may still grow to their size.
  const bench::AllocationScope allocations;
  for (int i = 10; i < 130; ++i) frame(i);
  EXPECT_EQ(allocations.Count(), 0u);
}

}  // namespace
}  // namespace platform
