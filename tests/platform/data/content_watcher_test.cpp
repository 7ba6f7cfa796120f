/*
 * Makes real changes in a temporary folder and checks which file names the watcher hands out, and
 * when. The tests pass the time to Poll themselves, so settling is checked without any waiting. A
 * change is first noticed by one Poll, held back until it has settled, then handed out once by a
 * later Poll as a path relative to the watched folder. Each case supplies the change and the names
 * expected from it.
 */
#include "platform/data/content_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

// The stream is a temporary and closes before Write returns, so the new content is in place for
// the next Poll.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Change {
  const char* name;
  std::function<void(const fs::path& root)> make;
  std::vector<std::string> expected;  // what Poll hands out once settled
};

class AContentWatcher : public testing::TestWithParam<Change> {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a '/', which would otherwise split the folder name into
    // two levels.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test programs running at the same time out of each other's folders.
    root = fs::temp_directory_path() /
           ("slimeline-watcher-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    Write(root / "levels/level1.json", "{}");
  }
  // Runs after the test body, when its watcher is already gone.
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_P(AContentWatcher, HandsOutTheChangedFilesOnceTheyHaveSettled) {
  ContentWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.Open(root, error)) << error;
  // The level file was written before Open, so it does not count as a change.
  EXPECT_TRUE(watcher.Poll(0.0).empty());
  GetParam().make(root);
  // This Poll notices the change and starts the wait. Half of SETTLE_SECONDS later there is still
  // nothing, and at exactly the full time the names come out.
  EXPECT_TRUE(watcher.Poll(1.0).empty()) << "handed out before the changes settled";
  EXPECT_TRUE(watcher.Poll(1.0 + ContentWatcher::SETTLE_SECONDS / 2).empty());
  EXPECT_EQ(watcher.Poll(1.0 + ContentWatcher::SETTLE_SECONDS), GetParam().expected);
  EXPECT_TRUE(watcher.Poll(5.0).empty()) << "the same changes handed out twice";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AContentWatcher,
    testing::Values(Change{"AWrite",
                           [](const fs::path& r) { Write(r / "levels/level1.json", "{ }"); },
                           {"levels/level1.json"}},
                    Change{"SavedTwice",
                           [](const fs::path& r) {
                             // Two saves within one wait must give the name once.
                             Write(r / "levels/level1.json", "{ }");
                             Write(r / "levels/level1.json", "{  }");
                           },
                           {"levels/level1.json"}},
                    // Editors save to a temporary file and rename it over the old one.
                    Change{"RenamedIntoPlace",
                           [](const fs::path& r) {
                             Write(r / "levels/.level1.json.swp", "{ }");
                             fs::rename(r / "levels/.level1.json.swp", r / "levels/level1.json");
                           },
                           {"levels/level1.json"}},
                    Change{"ARemovedFile",
                           [](const fs::path& r) { fs::remove(r / "levels/level1.json"); },
                           {"levels/level1.json"}},
                    Change{"ANewEmptyFolder",
                           [](const fs::path& r) { fs::create_directories(r / "more"); },
                           {}},
                    Change{"OnlyScratchFiles",
                           [](const fs::path& r) {
                             // Three kinds of name are left out: ending in '~', wrapped in '#',
                             // and starting with a dot.
                             Write(r / "levels/level1.json~", "x");
                             Write(r / "levels/#level1.json#", "x");
                             Write(r / "levels/.hidden", "x");
                           },
                           {}}),
    named_cases::CaseName{});

TEST(ContentWatcher, SeesFilesOfAFolderMadeAfterItOpened) {
  const fs::path root =
      fs::temp_directory_path() / ("slimeline-watcher-" + std::to_string(::getpid()) + "-new");
  fs::remove_all(root);
  fs::create_directories(root);
  ContentWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.Open(root, error)) << error;
  fs::create_directories(root / "templates");
  watcher.Poll(0.0);  // sees the new folder and watches it
  Write(root / "templates/chest.json", "{}");
  watcher.Poll(1.0);
  const std::vector<std::string> changed = watcher.Poll(2.0);
  // Looks for the name instead of comparing whole lists, so other entries would not fail the test.
  EXPECT_NE(std::find(changed.begin(), changed.end(), "templates/chest.json"), changed.end());
  fs::remove_all(root);
}

TEST(ContentWatcher, AFolderThatIsNotThereIsAnErrorNamingIt) {
  ContentWatcher watcher;
  std::string error;
  EXPECT_FALSE(watcher.Open("/no/such/content", error));
  EXPECT_NE(error.find("/no/such/content: cannot watch for changes"), std::string::npos) << error;
  EXPECT_FALSE(watcher.IsOpen());
  // Polling after a failed Open is allowed and gives nothing.
  EXPECT_TRUE(watcher.Poll(10.0).empty());
}

}  // namespace
}  // namespace platform
