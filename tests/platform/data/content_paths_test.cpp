/*
 * Checks how asset names become paths inside the content folder and how that folder is found.
 * Resolve turns a name and an extension into a path, or gives no path and an error text. Find
 * walks a list of candidate folders and takes the first that exists, and WithInstalledPlaces fills
 * in candidates from the environment and from the place of the running program. The tests work on
 * temporary folders and compare error texts word for word, so rewording a message means changing
 * it here too.
 */
#include "platform/data/content_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ContentPaths, ResolvesNamesInsideTheFolder) {
  test::TempContent content;
  const ContentPaths paths(content.Dir());
  std::string error;
  EXPECT_EQ(paths.Resolve("levels/level1", ".json", error), content.Dir() / "levels/level1.json");
  // An extension already present is not added a second time.
  EXPECT_EQ(paths.Resolve("levels/level1.json", ".json", error),
            content.Dir() / "levels/level1.json");
  EXPECT_EQ(paths.Resolve("fonts/a.ttf", "", error), content.Dir() / "fonts/a.ttf");
  EXPECT_TRUE(error.empty()) << error;
}

TEST(ContentPaths, RejectsNamesThatLeaveTheFolder) {
  test::TempContent content;
  content.Write("inside.json", "{}");
  std::ofstream(content.Outside() / "secret.json") << "{}";
  // The name link/secret has no ".." step and names a real file, so it can be refused only by
  // following the link and seeing where it ends.
  fs::create_directory_symlink(content.Outside(), content.Dir() / "link");
  const ContentPaths paths(content.Dir());
  struct Case {
    std::string name;
    std::string error;
  };
  // Messages quote at most the first 40 characters of a name. For the second long name that is the
  // 7 of "levels/" and 33 of its b's.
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
         // Each folder name has two characters, so only the limit on the whole name is broken: 400
         // times 3, plus 1 for the c and 5 for .json, makes 1206.
         for (int i = 0; i < 400; ++i) name += "ab/";
         return name + "c";
       }(),
       "\"" + std::string("ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/ab/a") +
           "…\" is too long for an asset name: 1206 characters, at most 1024"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The name is cut to keep a failure message readable when it is over a thousand characters
    // long.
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
  // ASSERT ends the test here, because the next line reads through found and needs it to hold a
  // value.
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

TEST(ContentPaths, AnInstalledCopyPlaysItsOwnContentBeforeTheTreeItWasBuiltFrom) {
  test::TempContent installed;
  test::TempContent data;
  const std::string beside = installed.Dir().string();
  const std::string inData = data.Dir().string();
  const std::string absent = (installed.Outside() / "missing").string();
  std::string error;

  // Both folders exist, so the result shows which is preferred and not just which is there.
  auto found = ContentPaths::Find({.sourceDir = inData, .besideProgramDir = beside}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), beside);
  // Without a copy beside the program: the build tree, then the data folders in their order,
  // then the folder configured at build time.
  found = ContentPaths::Find(
      {.sourceDir = absent, .installDir = beside, .dataDirs = {absent, inData}}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), inData);
  found = ContentPaths::Find(
      {.sourceDir = absent, .installDir = beside, .besideProgramDir = absent, .dataDirs = {absent}},
      error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), beside);
  // --content still overrides every one of them.
  found = ContentPaths::Find({.explicitDir = inData, .besideProgramDir = beside}, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Root(), inData);

  // The digits at the ends of the names give the order of the search: beside the program, source
  // tree, data folders, configured install folder. The initializers are in another order because
  // C++ wants them in the order the fields are declared.
  EXPECT_FALSE(ContentPaths::Find({.sourceDir = absent + "1",
                                   .installDir = absent + "3",
                                   .besideProgramDir = absent + "0",
                                   .dataDirs = {absent + "2"}},
                                  error));
  EXPECT_EQ(error, "no content folder found (looked in \"" + absent + "0\", \"" + absent +
                       "1\", \"" + absent + "2\", \"" + absent + "3\"); pass --content DIR");
}

// Sets (or, with nullopt, removes) an environment variable for one test and puts it back after.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, so the name must outlive the object; the tests pass literals.
  // The old value is copied, since setenv may invalidate what getenv returned. The environment
  // belongs to the whole process, so no other thread may use it meanwhile.
  ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }
  // A copy would put the old value back a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* _name;
  std::optional<std::string> _old;
};

using named_cases::PrintTo;

struct DataDirsCase {
  const char* name;
  // nullopt means the variable is not set, which is a different input from set but empty.
  std::optional<std::string> dataHome;
  std::optional<std::string> dataDirs;
  std::vector<std::string> expected;
};

class InstalledPlaces : public testing::TestWithParam<DataDirsCase> {};

TEST_P(InstalledPlaces, FollowTheDesktopsDataFolders) {
  const DataDirsCase& c = GetParam();
  // HOME is fixed so that the expected paths do not depend on who runs the test. The three guards
  // need names: an unnamed one would put its variable back at the end of its own statement.
  const ScopedEnv home("HOME", "/home/player");
  const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
  const ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
  const ContentSearch search = WithInstalledPlaces({.sourceDir = "/src/content"}, "../share/x");
  EXPECT_EQ(search.dataDirs, c.expected);
  EXPECT_EQ(search.sourceDir, "/src/content");
}

// The user's own data folder comes first, then the shared ones in the order listed. In the last
// case "::rel:/opt/a:" splits into three empty entries, rel and /opt/a, and only the absolute one
// stays. The relative data home is dropped as well and not replaced by the default under HOME.
INSTANTIATE_TEST_SUITE_P(
    ContentPaths, InstalledPlaces,
    testing::Values(
        DataDirsCase{"Defaults",
                     std::nullopt,
                     std::nullopt,
                     {"/home/player/.local/share/slimeline/content",
                      "/usr/local/share/slimeline/content", "/usr/share/slimeline/content"}},
        DataDirsCase{"EmptyMeansTheDefault",
                     "",
                     "",
                     {"/home/player/.local/share/slimeline/content",
                      "/usr/local/share/slimeline/content", "/usr/share/slimeline/content"}},
        DataDirsCase{
            "SetInOrder",
            "/d/home",
            "/opt/a:/opt/b",
            {"/d/home/slimeline/content", "/opt/a/slimeline/content", "/opt/b/slimeline/content"}},
        DataDirsCase{"RelativeAndEmptyEntriesIgnored",
                     "relative/home",
                     "::rel:/opt/a:",
                     {"/opt/a/slimeline/content"}}),
    named_cases::CaseName{});

TEST(ContentPaths, TheCopyBesideTheProgramIsFoundFromTheRunningProgram) {
  const ContentSearch search = WithInstalledPlaces({}, "../share/slimeline/content");
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // The relative part starts from the folder that holds the program, so a program at
  // /opt/x/bin/run leads to /opt/x/share. The strings must match exactly, which means the result
  // has its ".." step already resolved.
  EXPECT_EQ(search.besideProgramDir,
            (program.parent_path().parent_path() / "share/slimeline/content").string());
}

}  // namespace
}  // namespace platform
