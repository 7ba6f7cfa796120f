/*
 * Checks how ParseRichText turns a tagged string into a flat list of characters, sprites and line
 * breaks, each with its own colour. Describe writes that list back as a short string, so a table
 * of inputs can be compared with readable results. Tags that cannot be used come through as
 * ordinary characters. Two further tests cover reuse of the output vector and the limit on nested
 * colours.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// The alpha of 0.5 shows up in results as 128, because 127.5 rounds up.
constexpr Color BASE{0.2f, 0.4f, 0.6f, 0.5f};
// Valid sprite indices are 0 to 17, so 18 in the table is the first one out of range.
constexpr int SPRITES = 18;

// Items written compactly: a character as itself, a sprite as [N], a line break as '|', and a
// colour change as {r,g,b,a} before the first item that has it.
std::string Describe(const std::vector<RichTextItem>& items) {
  std::string out;
  // Starting from BASE means that text in the base colour gets no prefix, and a return to it after
  // a closing tag is written out.
  Color color = BASE;
  for (const RichTextItem& item : items) {
    if (item.color != color) {
      color = item.color;
      out += "{" + std::to_string(static_cast<int>(std::lround(color.r * 255))) + "," +
             std::to_string(static_cast<int>(std::lround(color.g * 255))) + "," +
             std::to_string(static_cast<int>(std::lround(color.b * 255))) + "," +
             std::to_string(static_cast<int>(std::lround(color.a * 255))) + "}";
    }
    switch (item.kind) {
      case RichTextItem::Kind::Character:
        if (item.codepoint < 0x80) {
          out += static_cast<char>(item.codepoint);
        } else {
          // The number after U+ is decimal here, not the usual hexadecimal: U+233 is the letter é.
          out += "U+" + std::to_string(static_cast<unsigned>(item.codepoint));
        }
        break;
      case RichTextItem::Kind::Sprite:
        out += "[" + std::to_string(item.sprite) + "]";
        break;
      case RichTextItem::Kind::LineBreak:
        out += "|";
        break;
    }
  }
  return out;
}

struct ParseCase {
  const char* name;
  std::string text;
  std::string items;
};

class RichText : public testing::TestWithParam<ParseCase> {};

TEST_P(RichText, Parses) {
  std::vector<RichTextItem> items;
  ParseRichText(GetParam().text, BASE, SPRITES, items);
  EXPECT_EQ(Describe(items), GetParam().items);
}

// A colour's alpha is multiplied by the base alpha: 80 in hex is 128, and 128 × 0.5 = 64. A
// closing tag returns to the enclosing colour, or to BASE at the outermost level. Undecodable
// UTF-8 gives the replacement character 65533 per bad byte; the parenthesis after a broken lead
// byte survives, and a sequence cut off after two bytes gives two. A carriage return with its line
// feed counts as one break.
INSTANTIATE_TEST_SUITE_P(
    Label, RichText,
    testing::Values(
        ParseCase{"Empty", "", ""}, ParseCase{"Plain", "Level 3", "Level 3"},
        ParseCase{"CoinAmount", "120<sprite index=0>", "120[0]"},
        ParseCase{"SpriteShortForm", "<sprite=2>x", "[2]x"},
        ParseCase{"SpriteQuotedAndSpaced", "<sprite index = \"5\" >", "[5]"},
        ParseCase{"SpriteOutOfRange", "<sprite index=18>", "<sprite index=18>"},
        ParseCase{"SpriteNegative", "<sprite index=-1>", "<sprite index=-1>"},
        ParseCase{"SpriteNotANumber", "<sprite index=coin>", "<sprite index=coin>"},
        ParseCase{"SpriteTrailingJunk", "<sprite index=1x>", "<sprite index=1x>"},
        ParseCase{"SpriteWithoutIndex", "<sprite>", "<sprite>"},
        ParseCase{"NamedColour", "a<color=red>b</color>c", "a{255,0,0,128}b{51,102,153,128}c"},
        ParseCase{"HexColour", "<color=#00FF00>ok", "{0,255,0,128}ok"},
        ParseCase{"HexColourWithAlpha", "<color=#FFFFFF80>w", "{255,255,255,64}w"},
        ParseCase{"NestedColours", "<color=red>r<color=blue>b</color>r</color>n",
                  "{255,0,0,128}r{26,102,255,128}b{255,0,0,128}r{51,102,153,128}n"},
        ParseCase{"UnclosedColourRunsToTheEnd", "<color=red>all red", "{255,0,0,128}all red"},
        ParseCase{"StrayClosingTagIsText", "a</color>b", "a</color>b"},
        ParseCase{"UnknownColourIsText", "<color=chartreuse>x", "<color=chartreuse>x"},
        ParseCase{"BadHexIsText", "<color=#12345>x", "<color=#12345>x"},
        ParseCase{"UnknownTagIsText", "<b>bold</b>", "<b>bold</b>"},
        ParseCase{"UnterminatedTagIsText", "5<sprite index=0", "5<sprite index=0"},
        ParseCase{"TagInterruptedByAnotherOpening", "<<sprite index=1>", "<[1]"},
        ParseCase{"LoneBrackets", "a < b > c", "a < b > c"},
        ParseCase{"SpriteTakesTheCurrentColour", "<color=red><sprite index=0>", "{255,0,0,128}[0]"},
        ParseCase{"LineBreaks", "one\r\ntwo\nthree", "one|two|three"},
        ParseCase{"Utf8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "U+233U+8364U+128512"},
        ParseCase{"InvalidUtf8", "a\xFF\xC3(b\xE2\x82", "aU+65533U+65533(bU+65533U+65533"},
        ParseCase{"OverlongUtf8", "\xC0\xAF", "U+65533U+65533"}),
    named_cases::CaseName{});

TEST(RichText, ReusesTheItemStorage) {
  std::vector<RichTextItem> items;
  ParseRichText("1234567890<sprite index=0>", BASE, SPRITES, items);
  const auto* storage = items.data();
  // The second text needs 4 items against 11 before, so it fits the existing capacity. An
  // unchanged address shows that the vector was emptied and refilled without allocating, which
  // matters for labels whose text changes often.
  ParseRichText("987<sprite index=0>", BASE, SPRITES, items);
  EXPECT_EQ(items.data(), storage);
  EXPECT_EQ(items.size(), 4u);
}

TEST(RichText, NestingDeeperThanTheStackIsText) {
  std::string text;
  // One tag more than the 16 levels that can be open. The seventeenth is kept as text, itself in
  // red, so nothing is lost or overwritten when the limit is reached.
  for (int i = 0; i < 17; ++i) text += "<color=red>";
  std::vector<RichTextItem> items;
  ParseRichText(text, BASE, SPRITES, items);
  EXPECT_EQ(Describe(items), "{255,0,0,128}<color=red>");
}

}  // namespace
}  // namespace platform
