/*
 * Parses short texts and checks the lines, pointers and messages a JsonDocument gives for them.
 * Lines count from 1 and belong to the place where a value begins, with comments and line breaks
 * before it counted in. A text that cannot be read leaves one error and a null root, whatever part
 * of it was good.
 */
#include "platform/data/json_document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

TEST(JsonDocument, KeepsTheLineOfEveryValueAcrossComments) {
  const char* text = R"({
  // a designer's note
  "a": 1,
  /* a note over
     two lines */ "b": [true,
    "two",
    {"c": null}],
  "d": 2.5
})";
  ErrorList errors;
  const JsonDocument doc = JsonDocument::Parse(text, "f.json", errors);
  ASSERT_TRUE(errors.Empty()) << errors.ToString();
  // The comments are skipped without disturbing the values around them.
  EXPECT_EQ(doc.Root()["b"][1], "two");
  struct Case {
    const char* pointer;
    int line;
  };
  for (const Case& c : {Case{"", 1}, Case{"/a", 3}, Case{"/b", 5}, Case{"/b/0", 5}, Case{"/b/1", 6},
                        Case{"/b/2", 7}, Case{"/b/2/c", 7}, Case{"/d", 8}}) {
    EXPECT_EQ(doc.Line(c.pointer), c.line) << c.pointer;
  }
  // A missing value is placed at its nearest enclosing one.
  EXPECT_EQ(doc.Line("/b/2/missing"), 7);
}

TEST(JsonDocument, EscapesKeysInPointers) {
  ErrorList errors;
  const JsonDocument doc = JsonDocument::Parse("{\n\"a/b\":\n{\"~x\": 1}}", "f.json", errors);
  ASSERT_TRUE(errors.Empty());
  EXPECT_EQ(doc.Line("/a~1b"), 3);
  EXPECT_EQ(doc.Line("/a~1b/~0x"), 3);
  std::string pointer;
  // '/' becomes ~1 and '~' becomes ~0, so a key holding a slash stays a single step of the
  // pointer.
  AppendPointerKey(pointer, "a/b~");
  EXPECT_EQ(pointer, "/a~1b~0");
}

TEST(JsonDocument, SyntaxErrorsGiveFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\"a\": 1,\n}",
       "f.json:2: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {"{\n\"a\" 1}",
       "f.json:2: syntax error while parsing object separator - unexpected number "
       "literal; expected ':'"},
      {"[1,\n2",
       "f.json:2: syntax error while parsing array - unexpected end of input; "
       "expected ']'"},
      {"",
       "f.json:1: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal"},
  };
  for (const Case& c : cases) {
    ErrorList errors;
    const JsonDocument doc = JsonDocument::Parse(c.text, "f.json", errors);
    ASSERT_EQ(errors.Size(), 1u) << c.text;
    EXPECT_EQ(FormatError(errors[0]), c.error);
    EXPECT_TRUE(doc.Root().is_null());
  }
}

// The parser would stop at a NUL byte and take the value before it as the whole text.
TEST(JsonDocument, ATextWithANulByteIsRefusedNotCutShort) {
  using namespace std::string_view_literals;
  ErrorList errors;
  const JsonDocument doc = JsonDocument::Parse("{\"a\": 1}\n\0{\"b\": [[["sv, "f.json", errors);
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]),
            "f.json:2: syntax error: the text holds a NUL byte, which a JSON text cannot");
  EXPECT_TRUE(doc.Root().is_null());
}

TEST(JsonDocument, DuplicateKeysAreErrors) {
  ErrorList errors;
  JsonDocument::Parse("{\"a\": 1,\n \"a\": 2}", "f.json", errors);
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]), "f.json:2: /a: duplicate key \"a\"");
}

TEST(JsonDocument, MissingFileIsReported) {
  ErrorList errors;
  EXPECT_FALSE(JsonDocument::Load("/nonexistent/x.json", "x.json", errors));
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]), "x.json:0: cannot open the file");
}

}  // namespace
}  // namespace platform
