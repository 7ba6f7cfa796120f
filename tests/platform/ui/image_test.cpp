/*
 * Checks the sprite atlas and the geometry an Image component puts into the canvas's draw list.
 * The Image tests build a small scene, configure one or two boxes, call Frame and then read the
 * draw list, so the setters have to run before Frame. Each quad takes four vertices, which lets
 * the tests pick quads out by vertex index or count them by size. Expected positions rely on a
 * canvas of 1080 × 1920 units, whose centre is (540, 960).
 */
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_resources.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::UiScene;

// Treats x values closer than 1e-3 as one column, because neighbouring quads repeat the edge they
// share. The result is sorted, so xs[0] is the left edge whatever order the quads were written in.
std::vector<float> DistinctXs(const DrawList2D& list) {
  std::vector<float> xs;
  for (const Vertex2D& v : list.vertices) {
    if (std::find_if(xs.begin(), xs.end(),
                     [&](float x) { return std::abs(x - v.position.x) < 1e-3f; }) == xs.end()) {
      xs.push_back(v.position.x);
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

TEST(SpriteAtlas, HoldsTheGameSpritesWithTheCoinFirst) {
  const SpriteAtlas& atlas = *UiResources::Shared()->sprites;
  EXPECT_EQ(atlas.Count(), static_cast<int>(SpriteId::COUNT));
  EXPECT_EQ(atlas.Get(0)->name, "coin");
  EXPECT_EQ(atlas.Find("chest"), static_cast<int>(SpriteId::Chest));
  EXPECT_EQ(atlas.Find("hand"), static_cast<int>(SpriteId::Hand));
  // An unknown name gives -1, and Get answers null for -1 as well as for Count(), one past the
  // last valid index.
  EXPECT_EQ(atlas.Find("nothing"), -1);
  EXPECT_EQ(atlas.Get(-1), nullptr);
  EXPECT_EQ(atlas.Get(atlas.Count()), nullptr);
  const ImageData& image = atlas.Image();
  // Every sprite has drawn pixels inside its own rectangle.
  for (int i = 0; i < atlas.Count(); ++i) {
    const Sprite& sprite = *atlas.Get(i);
    // Texture coordinates span the whole atlas from 0 to 1, so multiplying by its size gives the
    // sprite's pixel rectangle; x1 and y1 are exclusive.
    const int x0 = static_cast<int>(sprite.uvMin.x * static_cast<float>(image.width));
    const int y0 = static_cast<int>(sprite.uvMin.y * static_cast<float>(image.height));
    const int x1 = static_cast<int>(sprite.uvMax.x * static_cast<float>(image.width));
    const int y1 = static_cast<int>(sprite.uvMax.y * static_cast<float>(image.height));
    int opaque = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Byte 3 of each pixel is its alpha. The comparison adds 1 per nearly opaque pixel, and
        // the total must exceed a tenth of the area: a 100 × 100 sprite needs more than 1000.
        opaque += image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)] > 200;
      }
    }
    EXPECT_GT(opaque, (x1 - x0) * (y1 - y0) / 10) << sprite.name;
  }
}

TEST(SpriteAtlas, TransparentEdgesCarryTheSpritesColourForFiltering) {
  const SpriteAtlas& atlas = *UiResources::Shared()->sprites;
  const ImageData& image = atlas.Image();
  const Sprite& chest = atlas.Get(SpriteId::Chest);  // a dark outline all round
  // Scans the sprite's middle row from its left edge to the first pixel that is at least half
  // opaque. The loop ends at such a pixel, so the chosen sprite must have one on this row.
  const int y = static_cast<int>((chest.uvMin.y + chest.uvMax.y) * 0.5f * image.height);
  int x = static_cast<int>(chest.uvMin.x * image.width);
  const auto pixel = [&](int px) {
    return &image.rgba[static_cast<std::size_t>((y * image.width + px) * 4)];
  };
  while (pixel(x)[3] < 128) ++x;
  // Two pixels back is clear of the soft rim. A pixel with alpha 0 is invisible by itself, but
  // linear filtering mixes its colour into the edge, where white would show as a pale fringe.
  const std::uint8_t* outside = pixel(x - 2);
  EXPECT_EQ(outside[3], 0);
  // Dark like the outline, not the white of empty atlas space.
  EXPECT_LT(outside[0], 100);
  EXPECT_NEAR(outside[0], pixel(x)[0], 40);
}

TEST(Image, ColourTimesTheAlphaOfEveryGroupAbove) {
  UiScene ui;
  Object& panel = ui.Element("panel", nullptr, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
  panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Object& inner = ui.Element("inner", &panel, {0, 0}, {1, 1}, Vec2(0.5f), {0, 0}, {0, 0});
  inner.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  Image& image = ui.Box("image", &inner, {0, 0}, {100, 100});
  image.SetColor(Color(1.0f, 0.5f, 0.0f, 0.8f));
  ui.Frame();
  const DrawList2D& list = ui.canvas.DrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  // 0.8 of the image × 0.5 of inner × 0.5 of panel = 0.2. Groups scale alpha alone, so green stays
  // at 0.5.
  EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.2f);
  EXPECT_FLOAT_EQ(list.vertices[0].color.g, 0.5f);
  EXPECT_EQ(list.batches[0].image, &ui.canvas.Resources().sprites->Image());
}

TEST(Image, FullyTransparentDrawsNothingYetStaysATarget) {
  UiScene ui;
  Image& image = ui.Box("image", nullptr, {0, 0}, {100, 100});
  image.SetColor(Color::Clear());
  ui.Frame();
  EXPECT_TRUE(ui.canvas.DrawList().vertices.empty());
  // Hit testing goes by the rectangle rather than by what was drawn, so a clear image can still
  // act as a touch area.
  EXPECT_EQ(ui.canvas.Raycast({540.0f, 960.0f}), &image);
}

struct SliceCase {
  const char* name;
  Vec2 size;
  std::vector<float> xs;  // the distinct vertex columns, relative to the left edge
  std::size_t quads;
};

class NineSlice : public testing::TestWithParam<SliceCase> {};

TEST_P(NineSlice, KeepsTheBordersAndShrinksThemWhenTheyDoNotFit) {
  UiScene ui;
  Image& image = ui.Box("button", nullptr, {0, 0}, GetParam().size);
  image.SetSprite(SpriteId::ButtonFace);  // borders of 60 pixels
  image.SetType(Image::Type::Sliced);
  ui.Frame();
  const DrawList2D& list = ui.canvas.DrawList();
  EXPECT_EQ(list.vertices.size(), GetParam().quads * 4);
  std::vector<float> xs = DistinctXs(list);
  // The box is centred on x = 540, so a width of 400 starts at 340.
  const float left = 540.0f - GetParam().size.x / 2.0f;
  for (float& x : xs) x -= left;
  ASSERT_EQ(xs.size(), GetParam().xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], GetParam().xs[i], 1e-3f);
}

// With 60-pixel borders, a width of 400 leaves a middle from 60 to 340. A width of 80 cannot hold
// 120, so each border shrinks to 40 and the middle column vanishes: 2 columns × 3 rows = 6 quads.
// At 60 × 30 both middles vanish and 4 corners remain.
INSTANTIATE_TEST_SUITE_P(Image, NineSlice,
                         testing::Values(SliceCase{"Wide", {400, 200}, {0, 60, 340, 400}, 9},
                                         SliceCase{
                                             "NarrowerThanBothBorders", {80, 200}, {0, 40, 80}, 6},
                                         SliceCase{"SmallerBothWays", {60, 30}, {0, 30, 60}, 4}),
                         named_cases::CaseName{});

TEST(Image, RoundedRectCornersHaveTheAskedRadius) {
  UiScene ui;
  Image& image = ui.Box("panel", nullptr, {0, 0}, {400, 300});
  image.SetRoundedRect(64.0f);
  ui.Frame();
  const std::vector<float> xs = DistinctXs(ui.canvas.DrawList());
  // Four edges mean two corner columns with a stretched middle between them.
  ASSERT_EQ(xs.size(), 4u);
  // The atlas corner is a 32-pixel radius inside a 34-pixel border.
  EXPECT_NEAR(xs[1] - xs[0], 34.0f * 2.0f, 1e-3f);
}

TEST(Image, PreserveAspectFitsTheSpriteInside) {
  UiScene ui;
  Image& image = ui.Box("chest", nullptr, {0, 0}, {300, 300});
  image.SetSprite(SpriteId::Chest);  // 192 × 160
  image.SetPreserveAspect(true);
  ui.Frame();
  const DrawList2D& list = ui.canvas.DrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  // The width is the tighter fit: 300 / 192 = 1.5625, and 160 × 1.5625 = 250. Vertices 0 and 2 are
  // opposite corners of the quad.
  EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 300.0f, 1e-3f);
  EXPECT_NEAR(list.vertices[2].position.y - list.vertices[0].position.y, 250.0f, 1e-3f);
}

TEST(Image, DrawListFollowsHierarchyOrderInOneBatch) {
  UiScene ui;
  Image& back = ui.Box("back", nullptr, {0, 0}, {500, 500});
  back.SetColor(Color::Red());
  Image& front = ui.Box("front", &back.Owner(), {0, 0}, {100, 100});
  front.SetSprite(SpriteId::Coin);
  ui.Frame();
  const DrawList2D& list = ui.canvas.DrawList();
  // The plain box and the coin share one batch, so 12 indices are two quads; the parent's vertices
  // 0 to 3 come first and the child is painted over it.
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].indexCount, 12u);
  EXPECT_EQ(list.vertices[0].color, Color::Red());
  EXPECT_EQ(list.vertices[4].color, Color::White());
}

}  // namespace
}  // namespace platform
