#include "platform/data/content_paths.h"

#include <gtest/gtest.h>

#include "tests/platform/data/data_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ContentPaths, ResolvesNamesInsideTheFolder) {
  test::TempContent content;
  const ContentPaths paths(content.Dir());
  std::string error;
  EXPECT_EQ(paths.Resolve("levels/level1", ".json", error), content.Dir() / "levels/level1.json");
  EXPECT_EQ(paths.Resolve("levels/level1.json", ".json", error),
            content.Dir() / "levels/level1.json");
  EXPECT_EQ(paths.Resolve("fonts/a.ttf", "", error), content.Dir() / "fonts/a.ttf");
  EXPECT_TRUE(error.empty()) << error;
}

TEST(ContentPaths, RejectsNamesThatLeaveTheFolder) {
  test::TempContent content;
  content.Write("inside.json", "{}");
  std::ofstream(content.Outside() / "secret.json") << "{}";
  fs::create_directory_symlink(content.Outside(), content.Dir() / "link");
  const ContentPaths paths(content.Dir());
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"../secret", "\"../secret\" is a \"..\" step, which would leave the content folder"},
      {"levels/../../secret",
       "\"levels/../../secret\" is a \"..\" step, which would leave the content folder"},
      {"/etc/passwd",
       "\"/etc/passwd\" is an absolute path; asset names are relative to the content folder"},
      {"levels\\level1",
       "\"levels\\level1\" is a name with a backslash; folders are separated by '/'"},
      {"", "\"\" is an empty asset name"},
      {"a//b", "\"a//b\" is an empty or \".\" step in the asset name"},
      {"link/secret", "\"link/secret\" leads outside the content folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(paths.Resolve(c.name, ".json", error)) << c.name;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ContentPaths, FindPrefersExplicitThenSourceThenInstalled) {
  test::TempContent content;
  const std::string present = content.Dir().string();
  const std::string absent = (content.Outside() / "missing").string();
  std::string error;

  auto found = ContentPaths::Find({.explicitDir = present, .sourceDir = absent}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), present);
  found = ContentPaths::Find({.sourceDir = present, .installDir = absent}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), present);
  found = ContentPaths::Find({.sourceDir = absent, .installDir = present}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), present);

  // An explicit folder that is not there is an error, not a reason to look elsewhere.
  EXPECT_FALSE(ContentPaths::Find({.explicitDir = absent, .sourceDir = present}, error));
  EXPECT_EQ(error, "the content folder \"" + absent + "\" does not exist");
  EXPECT_FALSE(ContentPaths::Find({.sourceDir = absent, .installDir = absent}, error));
}

}  // namespace
}  // namespace platform
