/*
 * Checks JsonTextIndex, which maps JSON pointers to byte ranges in commented JSON text, and
 * ApplyEdits, which changes the text at such offsets. Build comes first and returns an empty
 * optional with an error text when the JSON is broken; lookups on the index then give the ranges
 * that edits are made of.
 */
#include "tools/level_tool/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/named_cases.h"

namespace tools {
namespace {

using named_cases::PrintTo;

// Strings that look like comments or brackets, comments that look like values, escaped keys.
constexpr const char* TEXT = R"(// {"not": "this"}
{
  "url": "http://a/b", /* "skipped": [1] */
  "a/b": {"x~y": [1, {"deep": "]}"}, 3]},
  "empty": {}, // trailing words
  "list": []
})";

// In a JSON pointer ~1 stands for a slash and ~0 for a tilde, so /a~1b/x~0y leads to the key "a/b"
// and then "x~y". List positions count from 0.
struct SpanCase {
  const char* name;
  const char* pointer;
  const char* value;  // the exact text of the value
};

class JsonTextSpan : public testing::TestWithParam<SpanCase> {};

TEST_P(JsonTextSpan, IsTheValuesExactText) {
  std::string error;
  const std::optional<JsonTextIndex> index = JsonTextIndex::Build(TEXT, error);
  ASSERT_TRUE(index) << error;
  const auto span = index->Value(GetParam().pointer);
  ASSERT_TRUE(span) << GetParam().pointer;
  // `end` is one past the value's last byte, so the length is the plain difference.
  EXPECT_EQ(std::string(TEXT).substr(span->begin, span->end - span->begin), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Pointers, JsonTextSpan,
    testing::Values(SpanCase{"StringWithSlashes", "/url", R"("http://a/b")"},
                    SpanCase{"EscapedKeys", "/a~1b/x~0y", R"([1, {"deep": "]}"}, 3])"},
                    SpanCase{"BracketsInAString", "/a~1b/x~0y/1/deep", R"("]}")"},
                    SpanCase{"NumberInAList", "/a~1b/x~0y/2", "3"},
                    SpanCase{"EmptyObject", "/empty", "{}"}),
    named_cases::CaseName{});

TEST(JsonText, CommentedOutMembersAreNotValues) {
  std::string error;
  const std::optional<JsonTextIndex> index = JsonTextIndex::Build(TEXT, error);
  ASSERT_TRUE(index) << error;
  // Both names occur in TEXT, but inside a block comment and a line comment, so a plain text
  // search would find them.
  EXPECT_FALSE(index->Value("/skipped"));
  EXPECT_FALSE(index->Value("/not"));
}

TEST(JsonText, NewMembersGoAfterTheLastOne) {
  const std::string text = R"({"a": {"b": 1 /* kept */ }, "c": {}})";
  std::string error;
  const std::optional<JsonTextIndex> index = JsonTextIndex::Build(text, error);
  ASSERT_TRUE(index) << error;
  const auto a = index->MemberInsertPoint("/a");
  const auto c = index->MemberInsertPoint("/c");
  ASSERT_TRUE(a && c);
  EXPECT_FALSE(a->empty);
  EXPECT_TRUE(c->empty);
  // Equal begin and end make an edit a pure insertion. Both offsets refer to the original text: 34
  // for "c", between its braces, and 13 for "a", right after the 1 and before the comment. The
  // non-empty object needs a leading comma, the empty one must not have it.
  const std::string edited = ApplyEdits(
      text, {{c->offset, c->offset, R"("d": 2)"}, {a->offset, a->offset, R"(, "e": 3)"}});
  EXPECT_EQ(edited, R"({"a": {"b": 1, "e": 3 /* kept */ }, "c": {"d": 2}})");
}

TEST(JsonText, BrokenTextSaysWhere) {
  std::string error;
  EXPECT_FALSE(JsonTextIndex::Build(R"({"a": [1, 2})", error));
  EXPECT_NE(error.find("at byte"), std::string::npos) << error;
}

}  // namespace
}  // namespace tools
