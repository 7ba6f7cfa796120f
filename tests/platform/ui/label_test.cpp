/*
 * Checks font loading and the quads that a Label lays out and draws. Text goes from the label's
 * setters through layout, which TextSize can report without a frame, to the draw list that is read
 * after Frame. Quads sorts that list by source image, so glyphs from the font atlas and inline
 * sprites from the sprite atlas can be measured apart. Several tests allow for the distance
 * field's margin, since a glyph's quad is larger than its visible ink.
 */
#include "platform/ui/label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/distance_field.h"
#include "platform/ui/ui_resources.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

using testing_ui::Box2;
using testing_ui::UiScene;

// The screen bounds of each quad of one batch of the canvas's draw list.
std::vector<Box2> Quads(const DrawList2D& list, const ImageData* image) {
  // Batches are matched by the address of their image. Each quad has six indices, two triangles
  // that repeat two corners, and adding all six to a box still gives the quad's bounds.
  std::vector<Box2> quads;
  for (const DrawBatch2D& batch : list.batches) {
    if (batch.image != image) continue;
    for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
      Box2 box;
      for (std::uint32_t k = 0; k < 6; ++k) box.Add(list.vertices[list.indices[i + k]].position);
      quads.push_back(box);
    }
  }
  return quads;
}

Box2 Bounds(const std::vector<Box2>& quads) {
  // Merges the boxes through their corners. With no quads the result is an untouched Box2, so
  // callers need some text on screen for it to mean anything.
  Box2 all;
  for (const Box2& q : quads) {
    all.Add(q.min);
    all.Add(q.max);
  }
  return all;
}

// Members are initialised in declaration order and each one uses those above it, so ui must stay
// first and object must precede label. The label's rectangle is 800 × 200 in the middle of the
// canvas, from (140, 860) to (940, 1060).
struct LabelScreen {
  UiScene ui;
  Object& object =
      ui.Element("label", nullptr, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {0, 0}, {800, 200});
  Label& label = object.AddComponent<Label>();
  const UiResources& resources = ui.canvas.Resources();
  const ImageData* glyphs = &resources.font->Atlas();
  const ImageData* sprites = &resources.sprites->Image();
};

TEST(Font, TheInstalledRoundedFaceLoadsWithTheGameCharacters) {
  const Font& font = *UiResources::Shared()->font;
  ASSERT_FALSE(font.IsEmpty()) << "no font installed; run scripts/setup.sh";
  EXPECT_NE(font.Path().find("Comfortaa-Bold"), std::string::npos) << font.Path();
  // Beyond ASCII the set covers an accented letter, the multiplication sign and a Cyrillic letter.
  for (const char32_t c : {U'A', U'0', U'9', U'x', U'!', U'\u00E9', U'\u00D7', U'\u0416'}) {
    EXPECT_NE(font.Find(c), nullptr) << static_cast<unsigned>(c);
  }
  // Find reports a character the face lacks as null, while GlyphOrReplacement falls back to the
  // question mark, so layout has a glyph to work with.
  EXPECT_EQ(font.Find(U'\u4E2D'), nullptr);
  EXPECT_EQ(font.GlyphOrReplacement(U'\u4E2D').codepoint, U'?');
  EXPECT_GT(font.CapHeight(), 0.5f * Font::BASE_SIZE);
  EXPECT_GT(font.Atlas().width * font.Atlas().height, 0);
}

TEST(Font, AMissingOrBrokenFileIsReportedByName) {
  LogCapture log;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  const std::string junk = testing::TempDir() + "not_a_font.ttf";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load opens it.
  std::ofstream(junk) << "this is not a font";
  EXPECT_EQ(Font::Load(junk), nullptr);
  // One record per failed load. The assertion stops the test here if there are fewer, since the
  // next line reads the second record.
  ASSERT_EQ(log.Count("ui.font"), 2u);
  EXPECT_NE(log.Records()[1].text.find(junk), std::string::npos);
  std::remove(junk.c_str());
}

TEST(Font, AnEmptyFontStillLaysTextOut) {
  const auto font = Font::Empty();
  EXPECT_TRUE(font->IsEmpty());
  EXPECT_GT(font->GlyphOrReplacement(U'A').advance, 0.0f);
  EXPECT_EQ(font->GlyphOrReplacement(U'A').size, Vec2(0.0f));
}

struct AlignCase {
  const char* name;
  TextAlign align;
  TextVerticalAlign vertical;
  // Which edge of the text's bounds lines up with the rectangle, -1 min, 0 centre, +1 max.
  int x, y;
};

// Each case names the alignment and the edge of the rectangle that the text should meet on each
// axis.
class LabelAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(LabelAlignment, PlacesTheTextInItsRectangle) {
  LabelScreen s;
  s.label.SetText("Level 12");
  s.label.SetFontSize(80.0f);
  s.label.SetAlign(GetParam().align);
  s.label.SetVerticalAlign(GetParam().vertical);
  s.ui.Frame();
  // The bounds cover whole glyph quads, so the margin below is taken off each side before they are
  // compared with the rectangle.
  Box2 text = Bounds(Quads(s.ui.canvas.DrawList(), s.glyphs));
  // The ink: glyph quads reach the distance field's margin beyond it.
  const float margin = Font::FIELD_SPREAD * 80.0f / Font::BASE_SIZE;
  text.min += Vec2(margin);
  text.max -= Vec2(margin);
  const Vec2 rectMin(540.0f - 400.0f, 960.0f - 100.0f);
  const Vec2 rectMax(540.0f + 400.0f, 960.0f + 100.0f);
  // Side bearings and the font's ascent leave a little room; 12% of the size is generous.
  const float slack = 0.12f * 80.0f;
  // Compares one axis: low edges for -1, centres for 0, high edges for +1. The tolerance is 0.12 ×
  // 80 = 9.6 units.
  const auto check = [&](int edge, float lo, float hi, float textLo, float textHi) {
    if (edge < 0) {
      EXPECT_NEAR(textLo, lo, slack);
    } else if (edge == 0) {
      EXPECT_NEAR((textLo + textHi) * 0.5f, (lo + hi) * 0.5f, slack);
    } else {
      EXPECT_NEAR(textHi, hi, slack);
    }
  };
  check(GetParam().x, rectMin.x, rectMax.x, text.min.x, text.max.x);
  // Vertically, top and bottom need a looser test than check gives, because the line's ascent and
  // descent keep the ink away from the edge. The gap may be up to 0.45 × 80 = 36 units, so
  // top-aligned text must start between 860 and 896.
  if (GetParam().y == 0) {
    check(0, rectMin.y, rectMax.y, text.min.y, text.max.y);
  } else if (GetParam().y < 0) {
    // Top: the capitals start below the ascent line, inside the rectangle.
    EXPECT_GT(text.min.y, rectMin.y);
    EXPECT_LT(text.min.y, rectMin.y + 0.45f * 80.0f);
  } else {
    EXPECT_LT(text.max.y, rectMax.y);
    EXPECT_GT(text.max.y, rectMax.y - 0.45f * 80.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Label, LabelAlignment,
    testing::Values(AlignCase{"CentreMiddle", TextAlign::Center, TextVerticalAlign::Middle, 0, 0},
                    AlignCase{"LeftTop", TextAlign::Left, TextVerticalAlign::Top, -1, -1},
                    AlignCase{"RightBottom", TextAlign::Right, TextVerticalAlign::Bottom, 1, 1}),
    named_cases::CaseName{});

TEST(Label, CoinSpriteSitsAtTextHeightBesideTheDigits) {
  LabelScreen s;
  s.label.SetText("5<sprite index=0>");
  s.label.SetFontSize(100.0f);
  s.ui.Frame();
  const auto digits = Quads(s.ui.canvas.DrawList(), s.glyphs);
  const auto coins = Quads(s.ui.canvas.DrawList(), s.sprites);
  ASSERT_EQ(digits.size(), 1u);
  ASSERT_EQ(coins.size(), 1u);
  // The sprite is sized from the font size, not from its own pixels, so it grows with the text.
  // Its centre may differ from the digit's by 8 units at size 100.
  EXPECT_NEAR(coins[0].max.y - coins[0].min.y, 100.0f * Label::SPRITE_SCALE, 0.01f);
  EXPECT_NEAR(coins[0].Centre().y, digits[0].Centre().y, 0.08f * 100.0f);
  // A glyph's quad reaches the distance field's margin beyond its ink.
  const float margin = Font::FIELD_SPREAD * 100.0f / Font::BASE_SIZE;
  EXPECT_GT(coins[0].min.x, digits[0].max.x - margin - 1.0f);
}

TEST(Label, MalformedTagsShowAsText) {
  LabelScreen s;
  s.label.SetText("<sprite index=99>");
  // Index 99 is no sprite in the atlas, so the tag stays literal and yields one item for each of
  // its 17 characters, the space included.
  EXPECT_EQ(s.label.Items().size(), std::string("<sprite index=99>").size());
  s.ui.Frame();
  EXPECT_TRUE(Quads(s.ui.canvas.DrawList(), s.sprites).empty());
  EXPECT_FALSE(Quads(s.ui.canvas.DrawList(), s.glyphs).empty());
}

TEST(Label, EmptyTextDrawsNothing) {
  LabelScreen s;
  s.label.SetText("");
  s.ui.Frame();
  // No batch at all, rather than a batch without indices.
  EXPECT_TRUE(s.ui.canvas.DrawList().batches.empty());
  EXPECT_EQ(s.label.TextSize().x, 0.0f);
}

TEST(Label, WrapsAtSpacesToFitTheWidth) {
  LabelScreen s;
  s.object.GetComponent<RectTransform>()->SetSizeDelta({300, 400});
  s.label.SetText("tap to jump on every step");
  s.label.SetFontSize(50.0f);
  // Measured before wrapping is turned on, as a baseline. TextSize follows each setter at once,
  // without a frame in between.
  const Vec2 oneLine = s.label.TextSize();
  s.label.SetWrap(true);
  const Vec2 wrapped = s.label.TextSize();
  EXPECT_GT(oneLine.x, 300.0f);
  EXPECT_LE(wrapped.x, 300.0f);
  EXPECT_GT(wrapped.y, 2.0f * oneLine.y);
  s.ui.Frame();
  const Box2 text = Bounds(Quads(s.ui.canvas.DrawList(), s.glyphs));
  // The rectangle is 300 wide around x = 540, so the text must lie between 390 and 690, give or
  // take one unit.
  EXPECT_GE(text.min.x, 540.0f - 150.0f - 1.0f);
  EXPECT_LE(text.max.x, 540.0f + 150.0f + 1.0f);
}

TEST(Label, OutlineAndShadowDrawBehindTheFill) {
  LabelScreen s;
  s.label.SetText("AB");
  s.label.SetColor(Color::White());
  s.label.SetOutline(Color::Black(), 4.0f);
  s.label.SetShadow(Color(0.2f, 0.0f, 0.0f, 1.0f), {0, 6});
  s.ui.Frame();
  const DrawList2D& list = s.ui.canvas.DrawList();
  // Glyphs and their effects come from the same atlas, so the whole label stays in a single batch,
  // and the order inside it decides what covers what.
  ASSERT_EQ(list.batches.size(), 1u);
  // Per glyph one shadow (of the outlined shape), then one quad for the outlined letter.
  ASSERT_EQ(list.batches[0].indexCount, 2u * 2u * 6u);
  // Both shadows are written before both letters, so the first vertex belongs to a shadow and the
  // last to a letter.
  const Vertex2D& shadow = list.vertices.front();
  const Vertex2D& letter = list.vertices.back();
  EXPECT_EQ(shadow.color, Color(0.2f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(letter.color, Color::White());
  EXPECT_EQ(letter.outlineColor, Color::Black());
  // Cut below the glyph's edge (0.5), by the outline's width in the atlas's pixels.
  const float edge =
      DistanceFieldValue(4.0f * Font::BASE_SIZE / s.label.LaidOutFontSize(), Font::FIELD_SPREAD);
  EXPECT_FLOAT_EQ(letter.outlineEdge, edge);
  EXPECT_LT(letter.outlineEdge, 0.5f);
  EXPECT_FLOAT_EQ(shadow.outlineEdge, edge) << "the shadow is the outlined shape's";
  // Quads 0 and 1 are the shadows of A and B, quads 2 and 3 the letters. Vertex 8 therefore opens
  // the letter A, the same corner as vertex 0 of its shadow, and their difference is the shadow's
  // offset.
  const Vec2 shadowOffset = list.vertices[0].position - list.vertices[8].position;
  EXPECT_NEAR(shadowOffset.x, 0.0f, 1e-3f);
  EXPECT_NEAR(shadowOffset.y, 6.0f, 1e-3f);
}

// Text and outline are one shape, so a fading label has no overlapping copies to darken or
// ghost: the letter and its outline fade with the group's alpha exactly.
TEST(Label, FadingKeepsTheOutlineAsFaintAsTheText) {
  LabelScreen s;
  s.object.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  s.label.SetText("1<sprite index=0>");
  s.label.SetOutline(Color::Black(), 3.0f);
  s.ui.Frame();
  const auto& vertices = s.ui.canvas.DrawList().vertices;
  // One quad for the digit and one for the sprite: the outline adds no quad of its own, it travels
  // in the glyph's vertices.
  ASSERT_EQ(vertices.size(), (1u + 1u) * 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(vertices[i].color.a, 0.5f);
    EXPECT_FLOAT_EQ(vertices[i].outlineColor.a, 0.5f);
    EXPECT_GE(vertices[i].outlineEdge, 0.0f) << "a glyph of the distance field";
  }
  // A negative outlineEdge marks a quad as an ordinary image, so the sprite has to carry one to be
  // told apart from distance field glyphs in the same vertex format.
  for (std::size_t i = 4; i < vertices.size(); ++i) {
    EXPECT_FLOAT_EQ(vertices[i].color.a, 0.5f);
    EXPECT_LT(vertices[i].outlineEdge, 0.0f) << "the sprite is a plain image";
  }
}

TEST(Label, ShrinksToFitWhenAsked) {
  LabelScreen s;
  s.object.GetComponent<RectTransform>()->SetSizeDelta({300, 100});
  s.label.SetFontSize(80.0f);
  s.label.SetText("12345678<sprite index=0>");
  // The natural width has to exceed 300 for the test to show anything, so it is checked before
  // shrinking is enabled.
  const Vec2 full = s.label.TextSize();
  EXPECT_GT(full.x, 300.0f);
  s.label.SetShrinkToFit(true);
  const Vec2 fitted = s.label.TextSize();
  EXPECT_LE(fitted.x, 300.0f);
  // The lower bound makes sure that the text shrinks just enough to fit, not far below the
  // available width.
  EXPECT_GT(fitted.x, 290.0f);
  EXPECT_LT(s.label.LaidOutFontSize(), 80.0f);
  // Short text keeps its size.
  s.label.SetText("7");
  // The returned size is not needed; the call measures the new text before LaidOutFontSize is
  // read. The size must return to 80, so an earlier shrink does not stick.
  s.label.TextSize();
  EXPECT_EQ(s.label.LaidOutFontSize(), 80.0f);
}

}  // namespace
}  // namespace platform
