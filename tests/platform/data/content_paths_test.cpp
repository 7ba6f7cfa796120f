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
    std::string name;
    std::string error;
  };
  const std::string forty(40, 'a');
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
      {std::string(300, 'a'),
       "\"" + forty +
           "…\" is too long for an asset name: a folder or file name of 305 characters (its "
           "extension included), at most 255"},
      // The file's name is too long only with the extension the name leaves out.
      {"levels/" + std::string(251, 'b'),
       "\"levels/" + std::string(33, 'b') +
           "…\" is too long for an asset name: a folder or file name of 256 characters (its "
           "extension included), at most 255"},
      {[] {
         std::string name;
         for (int i = 0; i < 400; ++i) name += "ab/";
         return name + "c";
       }(),
       "\"" + std::string("ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/a") +
           "…\" is too long for an asset name: 1206 characters, at most 1024"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(paths.Resolve(c.name, ".json", error)) << c.name.substr(0, 50);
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
