/*
 * Checks the limit of 256 nested arrays and objects, and the short form in which values are quoted
 * in messages. Each text goes both to JsonDocument::Parse and to FindTooDeepNesting, which must
 * agree on whether and where it goes too deep. The other half compares ShortValue's text for
 * small, long and very deep values.
 */
#include "platform/data/json_depth.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/json_document.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// `depth` arrays, one inside the other.
std::string NestedArrays(int depth) { return Repeat("[", depth) + Repeat("]", depth); }

struct DepthCase {
  const char* name;
  std::string text;
  std::string error;  // "" when the text is within the limit
};

class NestingLimit : public testing::TestWithParam<DepthCase> {};

// The document's parser and the scan ahead of the other readers agree on where a text goes too
// deep.
TEST_P(NestingLimit, IsReportedAtTheValueThatGoesTooDeep) {
  const DepthCase& c = GetParam();
  ErrorList errors;
  const JsonDocument doc = JsonDocument::Parse(c.text, "f.json", errors);
  const auto scanned = FindTooDeepNesting(c.text);
  // Within the limit, both readers have to stay silent.
  if (c.error.empty()) {
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    EXPECT_FALSE(scanned) << scanned->pointer;
    return;
  }
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]), c.error);
  // After an error the document is a plain null, not the part read so far.
  EXPECT_TRUE(doc.Root().is_null());
  ASSERT_TRUE(scanned);
  // Builds the message from the scan's own line and pointer, so one expected string checks both
  // readers.
  EXPECT_EQ(FormatError({"f.json", scanned->line, scanned->pointer, TooDeepMessage()}), c.error);
}

const std::string TOO_DEEP = ": arrays and objects nest deeper than 256 levels";

INSTANTIATE_TEST_SUITE_P(
    Texts, NestingLimit,
    testing::Values(
        DepthCase{"AtTheLimit", NestedArrays(256), ""},
        DepthCase{"OneBeyond", NestedArrays(257), "f.json:1: " + Repeat("/0", 256) + TOO_DEEP},
        DepthCase{"HundredThousand", NestedArrays(100000),
                  "f.json:1: " + Repeat("/0", 256) + TOO_DEEP},
        DepthCase{"NeverClosed", Repeat("[", 100000), "f.json:1: " + Repeat("/0", 256) + TOO_DEEP},
        DepthCase{"LaterElements", "[1, [2, 3, " + NestedArrays(256) + "]]",
                  "f.json:1: /1/2" + Repeat("/0", 254) + TOO_DEEP},
        DepthCase{"ObjectsOverLines", Repeat("{\"a/b\":\n", 300) + "1" + Repeat("}", 300),
                  "f.json:257: " + Repeat("/a~1b", 256) + TOO_DEEP},
        DepthCase{"EscapedKeys", "{\"x\": 1, \"k\\\"\\u00e9\": " + NestedArrays(300) + "}",
                  "f.json:1: /k\"\xC3\xA9" + Repeat("/0", 255) + TOO_DEEP},
        DepthCase{"BracketsInStringsAndComments",
                  "{\"s\": \"" + Repeat("[", 300) + "\\\"" + Repeat("{", 300) + "\",\n// " +
                      Repeat("[", 300) + "\n/* " + Repeat("{", 300) + "\n */ \"t\": [" +
                      Repeat("\"[\", ", 300) + "1]}",
                  ""},
        // The parser ends a line comment at a carriage return as at a newline.
        DepthCase{"CommentEndedByACarriageReturn", "// note\r" + NestedArrays(300),
                  "f.json:1: " + Repeat("/0", 256) + TOO_DEEP}),
    named_cases::CaseName{});

struct ShortCase {
  const char* name;
  nlohmann::json value;
  const char* shown;
};

class ShortValues : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortValues, StayOnOneLine) { EXPECT_EQ(ShortValue(GetParam().value), GetParam().shown); }

// Strings are cut at 40 bytes. In CutBeforeACharacter the two-byte character fills bytes 40 and
// 41, so the cut moves back to 39. A list with another list in it is shortened even when it is
// small.
INSTANTIATE_TEST_SUITE_P(
    Values, ShortValues,
    testing::Values(
        ShortCase{"Integer", 12, "12"}, ShortCase{"Fraction", 2.5, "2.5"},
        ShortCase{"Null", nullptr, "null"}, ShortCase{"Boolean", true, "true"},
        ShortCase{"String", "fast", "\"fast\""},
        ShortCase{"LongString", std::string(45, 'a') + "bcd",
                  "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\""},
        // A two-byte character across the cut goes whole.
        ShortCase{"CutBeforeACharacter", std::string(39, 'a') + "\xC3\xA9" + std::string(9, 'b'),
                  "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\""},
        ShortCase{"ShortList", nlohmann::json::array({1, "a"}), "[1,\"a\"]"},
        ShortCase{"LongList", nlohmann::json::array({1, 2, 3, 4, 5}), "[…]"},
        ShortCase{"NestedList", nlohmann::json::array({1, nlohmann::json::array()}), "[…]"},
        ShortCase{"EmptyList", nlohmann::json::array(), "[]"},
        ShortCase{"Object", nlohmann::json{{"a", 1}}, "{…}"},
        ShortCase{"EmptyObject", nlohmann::json::object(), "{}"}),
    named_cases::CaseName{});

// Built in place: copying a value this deep would itself recurse once per level.
TEST(ShortValues, OfAValueNestedFarBeyondTheLimitStayShort) {
  nlohmann::json root = nlohmann::json::array();
  nlohmann::json* at = &root;
  for (int i = 0; i < 100000; ++i) {
    // Each array gets one element, so no later push_back moves the element that `at` points to.
    at->push_back(nlohmann::json::array());
    at = &at->back();
  }
  EXPECT_EQ(ShortValue(root), "[…]");
}

}  // namespace
}  // namespace platform
