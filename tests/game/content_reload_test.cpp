// --watch: a file changed under the running game is reloaded at a frame boundary within a second
// and the level starts again; a broken one leaves the last good version playing, with its
// problems on screen.
#include "game/content_reload.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "game/core/level_manager.h"
#include "platform/core/object.h"
#include "platform/ui/problem_overlay.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

// Half a second in, since the runs step 60 frames per second. A 1.5 second run still leaves 60
// frames for the reload.
constexpr long CHANGE_AT = 30;  // frames into the run
// Zero-based, so index 2 is the level that levels/level3.json describes. Tests that edit that file
// rely on the two matching.
constexpr int LEVEL = 2;

// A file that cannot be opened gives an empty string, so callers check the text before they use
// it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is written out before
// the next frame runs.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Searches depth first from each root and stops at the first match. The lambda is held in a
// std::function so that it can call itself.
bool HasObjectNamed(const platform::Scene& scene, const std::string& name) {
  std::function<bool(const platform::Transform&)> search = [&](const platform::Transform& t) {
    if (t.Owner().Name() == name) return true;
    for (const platform::Transform* child : t.Children()) {
      if (search(*child)) return true;
    }
    return false;
  };
  for (const platform::Transform* root : scene.RootTransforms()) {
    if (search(*root)) return true;
  }
  return false;
}

// A copy of the shipped content, played on level 3 under --watch.
class Watched : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterized test's name contains a slash, which would otherwise split the folder name
    // into nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    content =
        fs::temp_directory_path() / ("slimeline-watch-" + std::to_string(::getpid()) + "-" + name);
    // Clears leftovers from an earlier run with the same process id, because fs::copy with these
    // options fails on files that already exist.
    fs::remove_all(content);
    fs::copy(fs::path(SLIMELINE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    const GameSession::Options options{.content = {.explicitDir = content.string()},
                                       .keepPrefsInMemory = true};
    std::unique_ptr<GameSession> session = GameSession::Open(options);
    ASSERT_TRUE(session) << "the copied content does not load";
    // Chosen before the session is handed to HotReload, so a reload has a level other than the
    // first to come back to.
    Found(LevelManager::Default(), "the level manager").SelectLevel(LEVEL, false);
    reload = std::make_unique<HotReload>(options, std::move(session));
    std::string error;
    ASSERT_TRUE(reload->Start(error)) << error;
  }
  // The reloader goes before the folder it works from. This also runs when SetUp stops early,
  // where resetting an empty pointer does nothing.
  void TearDown() override {
    reload.reset();
    fs::remove_all(content);
  }

  // Runs `seconds` headless; `atFrame` is called before each frame with the frames run so far.
  // Returns the frame after which the first reload happened, or -1.
  long Run(double seconds, const std::function<void(long)>& atFrame) {
    long frames = 0, reloadedAt = -1;
    RunHeadlessWatched(*reload,
                       {.seconds = seconds,
                        .keepRunning =
                            [&] {
                              // Sampled before the frame about to run, so a reload made during
                              // frame 40 is recorded as 41. Reloads from an earlier Run also
                              // count, which would make a later call return 0.
                              if (reloadedAt < 0 && reload->Reloads() > 0) reloadedAt = frames;
                              atFrame(frames++);
                              return true;
                            }},
                       {});
    return reloadedAt;
  }

  fs::path content;
  std::unique_ptr<HotReload> reload;
};

struct ChangedFile {
  const char* name;
  const char* file;  // in the content folder
};

// Takes the parameter through WithParamInterface because Watched already derives from
// testing::Test.
class AChangedFile : public Watched, public testing::WithParamInterface<ChangedFile> {};

TEST_P(AChangedFile, IsReloadedWithinASecondOnTheSameLevel) {
  const fs::path file = content / GetParam().file;
  const std::string text = ReadFile(file);
  ASSERT_FALSE(text.empty()) << file;
  // Kept only to compare addresses. It must not be dereferenced after a reload, when that scene
  // may be gone.
  const platform::Scene* before = &reload->GetScene();
  // Saved twice in quick succession, as editors do: one reload.
  const long reloadedAt = Run(2.0, [&](long frame) {
    // A trailing newline changes the bytes but leaves the JSON's meaning alone, so the file still
    // loads.
    if (frame == CHANGE_AT) WriteFile(file, text + "\n");
    if (frame == CHANGE_AT + 3) WriteFile(file, text + "\n\n");
  });
  ASSERT_GE(reloadedAt, 0) << "no reload after changing " << GetParam().file;
  // The last save is at frame 33, so 93 is the latest frame that passes. A reload between the two
  // saves would give a negative number and pass here, which is why the count is checked too.
  EXPECT_LE(reloadedAt - (CHANGE_AT + 3), 60) << "frames from the last save to the reload";
  EXPECT_EQ(reload->Reloads(), 1);
  EXPECT_NE(&reload->GetScene(), before) << "the game was not started again";
  EXPECT_EQ(Found(LevelManager::Default(), "the level manager").CurrentLevelIndex, LEVEL);
  EXPECT_TRUE(reload->Problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AChangedFile,
                         testing::Values(ChangedFile{"Level", "levels/level3.json"},
                                         ChangedFile{"Template", "templates/barrier_gate.json"},
                                         ChangedFile{"Material", "materials/candy_blue.json"},
                                         ChangedFile{"DataFile", "data/GameDataMain.json"}),
                         named_cases::CaseName{});

TEST_F(Watched, TheReloadedGamePlaysTheNewVersion) {
  const fs::path file = content / "levels/level3.json";
  std::string text = ReadFile(file);
  const std::string from = "\"name\": \"Road\"";
  ASSERT_NE(text.find(from), std::string::npos);
  // Gives the Road object a child that the shipped level lacks, so finding it proves the edited
  // text was loaded.
  text.replace(text.find(from), from.size(),
               "\"name\": \"Road\", \"children\": [{\"name\": \"Edited\"}]");
  Run(1.5, [&](long frame) {
    if (frame == CHANGE_AT) WriteFile(file, text);
  });
  ASSERT_EQ(reload->Reloads(), 1);
  EXPECT_TRUE(HasObjectNamed(reload->GetScene(), "Edited"));
}

TEST_F(Watched, ABrokenFileLeavesTheLastGoodVersionPlayingWithItsProblemsShown) {
  const fs::path file = content / "levels/level3.json";
  const std::string good = ReadFile(file);
  std::string broken = good;
  const std::string from = "\"points\": [";
  ASSERT_NE(broken.find(from), std::string::npos);
  // The old array moves under another key, so the file still parses as JSON and only the type of
  // "points" is wrong.
  broken.replace(broken.find(from), from.size(), "\"points\": 7, \"unused\": [");
  const platform::Scene* before = &reload->GetScene();
  long frames = 0;
  Run(2.0, [&](long frame) {
    frames = frame + 1;
    if (frame == CHANGE_AT) WriteFile(file, broken);
  });
  // Two seconds at 60 frames per second, with the last index 119 plus one.
  EXPECT_EQ(frames, 120) << "the game stopped";
  EXPECT_EQ(reload->Reloads(), 0);
  EXPECT_EQ(&reload->GetScene(), before) << "the last good version is no longer playing";
  ASSERT_FALSE(reload->Problems().empty());
  EXPECT_NE(reload->Problems().front().find("levels/level3.json:"), std::string::npos)
      << reload->Problems().front();
  EXPECT_NE(reload->Problems().front().find("/points"), std::string::npos)
      << reload->Problems().front();
  const std::vector<std::string> shown = platform::ShownProblems(reload->GetScene());
  ASSERT_FALSE(shown.empty()) << "the problems are not on screen";
  EXPECT_EQ(shown.front(), reload->Problems().front());

  // Mended: the game starts again and the problems go.
  Run(1.0, [&](long frame) {
    // Frame numbers start from 0 again in each Run, so this is early in the second run and leaves
    // 54 frames after it.
    if (frame == 5) WriteFile(file, good);
  });
  // Still one in total, because the broken version was never counted as a reload.
  EXPECT_EQ(reload->Reloads(), 1);
  EXPECT_TRUE(reload->Problems().empty());
  EXPECT_TRUE(platform::ShownProblems(reload->GetScene()).empty());
}

}  // namespace
}  // namespace game
