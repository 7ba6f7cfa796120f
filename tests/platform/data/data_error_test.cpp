/*
 * Fills error lists by hand and through a template that fails in 151 places, then checks how they
 * are sorted, counted and shortened. A file shows its first 100 errors one by one, and one closing
 * line counts the rest. Wording and order are both compared, through the text cut into lines.
 */
#include "platform/data/data_error.h"

#include <gtest/gtest.h>

#include "platform/data/asset_store.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/platform/data/test_types.h"

namespace platform {
namespace {

// Every line of the text must end in '\n', because the next start is taken from the place of the
// newline.
std::vector<std::string> Lines(const ErrorList& errors) {
  std::vector<std::string> lines;
  std::string text = errors.ToString();
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(ErrorList, ShowsEachFilesFirstHundredErrorsByPlaceAndCountsTheRest) {
  ErrorList errors;
  // Found bottom to top, each twice: the shown ones are still the first lines of the file.
  for (int line = 250; line >= 1; --line) {
    errors.Add({"a.json", line, "/x", "bad"});
    errors.Add({"a.json", line, "/x", "bad"});
  }
  errors.Add({"b.json", 2, "", "worse"});
  errors.SortByPlace();

  EXPECT_EQ(errors.Count(), 251u);
  // 100 shown for a.json and 1 for b.json. The text has one line more, for the 250 - 100 = 150
  // that are counted but not shown.
  ASSERT_EQ(errors.Size(), ErrorList::MAX_SHOWN_PER_FILE + 1);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[99].line, 100);
  const std::vector<std::string> lines = Lines(errors);
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[99], "a.json:100: /x: bad");
  EXPECT_EQ(lines[100], "… and 150 more errors in a.json");
  EXPECT_EQ(lines[101], "b.json:2: worse");
  EXPECT_EQ(errors.HiddenSummaries(), std::vector<std::string>{"… and 150 more errors in a.json"});

  // Handing the errors on, twice, keeps the hidden ones and finds each once.
  ErrorList caller;
  caller.Append(errors);
  caller.Append(errors);
  EXPECT_EQ(caller.Count(), 251u);
  EXPECT_EQ(Lines(caller), lines);
}

TEST(ErrorList, AFileWithManyErrorsIsReportedWithItsFirstHundred) {
  test::TempContent content;
  std::string components;
  for (int i = 0; i < 150; ++i) components += "{\"type\": \"Nope\"},\n";
  components += "{\"type\": \"Nope2\"}";
  content.Write("t.json",
                "{\"format\": \"slimeline-template\", \"version\": 1,\n\"components\": [\n" +
                    components + "]}");
  Registry registry;
  test::RegisterTestTypes(registry);
  AssetStore store(ContentPaths(content.Dir()), registry);

  ErrorList errors;
  EXPECT_EQ(store.Load("t", errors), nullptr);
  EXPECT_EQ(errors.Count(), 151u);
  EXPECT_EQ(errors.Size(), 100u);
  EXPECT_EQ(FormatError(errors[99]),
            content.Shown("t.json") + ":102: /components/99/type: unknown component type \"Nope\"");
  EXPECT_EQ(Lines(errors).back(), "… and 51 more errors in " + content.Shown("t.json"));
}

}  // namespace
}  // namespace platform
