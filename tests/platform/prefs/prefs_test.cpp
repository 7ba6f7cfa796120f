/*
 * Checks that saved integers survive reopening, damaged files, values out of range, killed writers
 * and a disk that refuses writes. Most tests fill a temporary folder, open a PrefsStore on it,
 * then compare the values, the captured log and the files left behind. Helpers fork processes to
 * get dead and live pids, and lower the file size limit to make writes fail. The Prefs tests run
 * the same store through a Scene, where changes reach the disk when a frame ends.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/atomic_file.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/named_cases.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using named_cases::PrintTo;
using namespace std::string_literals;

namespace fs = std::filesystem;
using test::TempFolder;

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Overwrites the file in place and reports no error; the temporary stream closes at the end of the
// statement, so the contents can be read back straight after.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only. Directory order is unspecified, so the paths are sorted to let tests
// compare whole lists.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PrefsStore, ValuesSurviveReopening) {
  TempFolder folder;
  {
    // The first store lives in its own block, so the values checked below can come only from the
    // file.
    PrefsStore store = PrefsStore::Open(folder.Path() / "slimeline");
    EXPECT_EQ(store.GetInt("CurrentLevelCount"), 0);
    EXPECT_EQ(store.GetInt("PlayerMoney", 7), 7);
    store.SetInt("CurrentLevelCount", 3);
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int.
    store.SetInt("PlayerMoney", -2147483647 - 1);
    store.SetInt("Gone", 1);
    store.DeleteKey("Gone");
    EXPECT_TRUE(store.Dirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.Dirty());
  }
  PrefsStore reopened = PrefsStore::Open(folder.Path() / "slimeline");
  EXPECT_EQ(reopened.GetInt("CurrentLevelCount"), 3);
  EXPECT_EQ(reopened.GetInt("PlayerMoney"), -2147483647 - 1);
  EXPECT_FALSE(reopened.HasKey("Gone"));
  EXPECT_FALSE(reopened.KeptAside());
  // Only the file itself: no temporary left behind.
  EXPECT_EQ(FilesIn(folder.Path() / "slimeline").size(), 1u);
}

TEST(PrefsStore, SettingTheSameValueDoesNotDirty) {
  // A store made without a folder has no file, yet Save succeeds and clears the dirty flag, which
  // is what lets the second SetInt show that an equal value leaves it clear.
  PrefsStore store;
  store.SetInt("a", 0);
  ASSERT_TRUE(store.Save());
  store.SetInt("a", 0);
  EXPECT_FALSE(store.Dirty());
}

struct CorruptCase {
  const char* name;
  // A std::string rather than a C string, because one case holds a NUL byte in the middle and must
  // be written and compared in full.
  std::string contents;
};

class CorruptPrefs : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPrefs, AreKeptAsideAndPlayStartsFromDefaults) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  WriteFile(file, GetParam().contents);
  LogCapture log;

  PrefsStore store = PrefsStore::Open(folder.Path());
  EXPECT_EQ(store.GetInt("CurrentLevelCount"), 0);
  EXPECT_EQ(log.Count("prefs.corrupt"), 1u);
  ASSERT_TRUE(store.KeptAside());
  // The kept copy must hold the damaged bytes exactly as they were, and it is compared again after
  // the next save to show that the save did not touch it.
  EXPECT_EQ(ReadFile(*store.KeptAside()), GetParam().contents);
  EXPECT_NE(store.KeptAside()->filename().string().find("prefs.json.corrupt-"), std::string::npos);

  // The next save starts a fresh file beside the kept one.
  store.SetInt("PlayerMoney", 5);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefsStore::Open(folder.Path()).GetInt("PlayerMoney"), 5);
  EXPECT_EQ(ReadFile(*store.KeptAside()), GetParam().contents);
}

// The cases go from text that is not JSON to valid JSON of the wrong shape. 18446744073709551615
// is the top of the unsigned 64-bit range and must not wrap into an accepted version. The s suffix
// keeps the bytes after the NUL, which a plain C string would lose. The last case nests 100000
// lists, deep enough to exhaust the stack of code that recurses once per level.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, CorruptPrefs,
    testing::Values(
        CorruptCase{"Garbage", "garbage{"}, CorruptCase{"Empty", ""},
        CorruptCase{"Truncated", R"({"format": "slimeline-prefs", "version": 1, "values": {"a)"},
        CorruptCase{"NotAnObject", "[1, 2]"},
        CorruptCase{"WrongFormat", R"({"format": "other", "version": 1, "values": {}})"},
        CorruptCase{"NewerVersion", R"({"format": "slimeline-prefs", "version": 9, "values": {}})"},
        CorruptCase{"VersionBeyond64Bits",
                    R"({"format": "slimeline-prefs", "version": 18446744073709551615,
                        "values": {}})"},
        CorruptCase{"NulByteAfterTheValues",
                    R"({"format": "slimeline-prefs", "version": 1, "values": {}})"
                    "\0garbage"s},
        CorruptCase{"ValuesNotAnObject",
                    R"({"format": "slimeline-prefs", "version": 1, "values": [1]})"},
        CorruptCase{"ValueNestedTooDeep",
                    R"({"format": "slimeline-prefs", "version": 1, "values": {"a": )" +
                        std::string(100000, '[') + std::string(100000, ']') + "}}"}),
    named_cases::CaseName{});

constexpr int INT_TOP = std::numeric_limits<int>::max();
constexpr int INT_BOTTOM = std::numeric_limits<int>::min();

struct MisfitCase {
  const char* name;
  const char* written;           // the JSON value of key "a"
  // Also the value expected after saving and reopening, so the correction has to be stable.
  std::optional<int> kept;       // nothing: the value is dropped
  const char* logged = nullptr;  // the change the one log line names; null: the value fits
};

class PrefsValueThatDoesNotFit : public testing::TestWithParam<MisfitCase> {};

// A value the store cannot hold as an int is never wrapped round: it is kept at the nearest int or
// dropped, said in one line naming the key, and the file as it was is kept aside; the other
// values stay.
TEST_P(PrefsValueThatDoesNotFit, IsKeptAtTheNearestIntOrDroppedAndTheFileKeptAside) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  // Doubled braces are literal braces to fmt; only the single pair after "a" is replaced by the
  // written value. Key b is a valid neighbour that must survive whatever happens to a.
  const std::string contents =
      fmt::format(R"({{"format": "slimeline-prefs", "version": 1, "values": {{"a": {}, "b": 7}}}})",
                  GetParam().written);
  WriteFile(file, contents);
  LogCapture log;

  PrefsStore store = PrefsStore::Open(folder.Path());
  EXPECT_EQ(store.GetInt("b"), 7);
  EXPECT_FALSE(log.Has("prefs.corrupt"));
  EXPECT_EQ(store.HasKey("a"), GetParam().kept.has_value());
  // The fallback -99 is not the kept value of any case, so a dropped key cannot pass for a kept
  // one.
  EXPECT_EQ(store.GetInt("a", -99), GetParam().kept.value_or(-99));
  // A value that fits takes this way out: nothing is logged, copied or marked as changed.
  if (!GetParam().logged) {
    EXPECT_FALSE(log.Has("prefs.value"));
    EXPECT_FALSE(store.KeptAside());
    EXPECT_FALSE(store.Dirty());
    return;
  }
  ASSERT_EQ(log.Count("prefs.value"), 1u);
  const std::string line = log.Find("prefs.value")->text;
  // The line must name the file, the change and, checked below, the path of the copy, so a
  // player's old value can be found again.
  EXPECT_NE(line.find(file.string() + ": " + GetParam().logged), std::string::npos) << line;
  ASSERT_TRUE(store.KeptAside());
  EXPECT_NE(line.find(store.KeptAside()->string()), std::string::npos) << line;
  EXPECT_NE(store.KeptAside()->filename().string().find("prefs.json.corrupt-"), std::string::npos);
  EXPECT_EQ(ReadFile(*store.KeptAside()), contents);

  // The values as read replace the file at the next save, and read back as they were kept.
  EXPECT_TRUE(store.Dirty());
  ASSERT_TRUE(store.Save());
  // A second capture looks at the reopening by itself: the corrected file must load without
  // another complaint.
  LogCapture reopenLog;
  const PrefsStore reopened = PrefsStore::Open(folder.Path());
  EXPECT_FALSE(reopenLog.Has("prefs.value"));
  EXPECT_EQ(reopened.HasKey("a"), GetParam().kept.has_value());
  EXPECT_EQ(reopened.GetInt("a", -99), GetParam().kept.value_or(-99));
  EXPECT_EQ(reopened.GetInt("b"), 7);
  EXPECT_EQ(ReadFile(*store.KeptAside()), contents);
}

// Limits are tested on both sides: 2147483647 fits and 2147483648 is clamped to it. Fractions lose
// the part after the point, so -2.75 becomes -2 and not -3, while 3.0 loses nothing and counts as
// fitting. The integer too long for 64 bits is logged in floating-point form. Text, booleans, null
// and lists are dropped, even the text "3", which looks like a number.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsValueThatDoesNotFit,
    testing::Values(
        MisfitCase{"TopOfTheIntRangeFits", "2147483647", INT_TOP},
        MisfitCase{"BottomOfTheIntRangeFits", "-2147483648", INT_BOTTOM},
        MisfitCase{"WholeNumberWithAPointFits", "3.0", 3},
        MisfitCase{"JustAboveTheIntRange", "2147483648", INT_TOP,
                   "a 2147483648 does not fit, kept as 2147483647"},
        MisfitCase{"JustBelowTheIntRange", "-2147483649", INT_BOTTOM,
                   "a -2147483649 does not fit, kept as -2147483648"},
        MisfitCase{"TopOfTheUnsigned64BitRange", "18446744073709551615", INT_TOP,
                   "a 18446744073709551615 does not fit, kept as 2147483647"},
        MisfitCase{"BottomOfTheSigned64BitRange", "-9223372036854775808", INT_BOTTOM,
                   "a -9223372036854775808 does not fit, kept as -2147483648"},
        MisfitCase{"BeyondEvery64BitInteger", "123456789012345678901234567890", INT_TOP,
                   "a 1.2345678901234568e+29 does not fit, kept as 2147483647"},
        MisfitCase{"HugeNegativeExponent", "-1e300", INT_BOTTOM,
                   "a -1e+300 does not fit, kept as -2147483648"},
        MisfitCase{"Fraction", "1.5", 1, "a 1.5 does not fit, kept as 1"},
        MisfitCase{"NegativeFraction", "-2.75", -2, "a -2.75 does not fit, kept as -2"},
        MisfitCase{"Text", R"("3")", std::nullopt, R"(a "3" is not a number, dropped it)"},
        MisfitCase{"TrueOrFalse", "true", std::nullopt, "a true is not a number, dropped it"},
        MisfitCase{"Null", "null", std::nullopt, "a null is not a number, dropped it"},
        MisfitCase{"List", "[1]", std::nullopt, "a [1] is not a number, dropped it"}),
    named_cases::CaseName{});

TEST(PrefsStore, AFileWithAValueThatDoesNotFitIsKeptAsideOnceForAllItsValues) {
  TempFolder folder;
  WriteFile(folder.Path() / "prefs.json",
            R"({"format": "slimeline-prefs", "version": 1,
                "values": {"PlayerMoney": 18446744073709551615, "CurrentLevelCount": "x"}})");
  LogCapture log;
  PrefsStore store = PrefsStore::Open(folder.Path());
  // Each misfit gets its own line, one clamped and one dropped, but they share a single copy of
  // the file.
  EXPECT_EQ(log.Count("prefs.value"), 2u);
  EXPECT_EQ(store.GetInt("PlayerMoney"), INT_TOP);
  EXPECT_FALSE(store.HasKey("CurrentLevelCount"));
  // Only the file and its one copy.
  EXPECT_EQ(FilesIn(folder.Path()).size(), 2u);
}

TEST(PrefsStore, TwoCorruptFilesInOneSecondAreBothKept) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  WriteFile(file, "first{");
  // The store is a temporary that ends with this statement, so auto keeps the path as a value of
  // its own. The second opening follows at once, and a name built from the time in seconds alone
  // would overwrite the first copy.
  const auto first = PrefsStore::Open(folder.Path()).KeptAside();
  WriteFile(file, "second{");
  const auto second = PrefsStore::Open(folder.Path()).KeptAside();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(ReadFile(*first), "first{");
  EXPECT_EQ(ReadFile(*second), "second{");
}

TEST(PrefsStore, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
  TempFolder folder;
  // A plain file where the data folder should be: even root cannot create a folder below it.
  WriteFile(folder.Path() / "blocker", "x");
  LogCapture log;
  PrefsStore store = PrefsStore::Open(folder.Path() / "blocker" / "slimeline");
  EXPECT_TRUE(log.Has("prefs.folder"));
  store.SetInt("PlayerMoney", 10);
  // Both saves fail but only the first is logged, so a game that saves often does not flood the
  // log. The values stay in memory and the store stays dirty, which leaves a later save something
  // to write.
  EXPECT_FALSE(store.Save());
  store.SetInt("PlayerMoney", 11);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Count("prefs.write"), 1u);
  EXPECT_EQ(store.GetInt("PlayerMoney"), 11);
  EXPECT_TRUE(store.Dirty());
}

TEST(AtomicFile, ReplacesTheWholeFile) {
  TempFolder folder;
  const fs::path file = folder.Path() / "a.txt";
  // An empty string means success and anything else is the error. The first contents are longer on
  // purpose: overwriting without truncating would leave their tail behind "new".
  ASSERT_EQ(WriteFileAtomically(file, "old contents that are longer"), "");
  ASSERT_EQ(WriteFileAtomically(file, "new"), "");
  EXPECT_EQ(ReadFile(file), "new");
  // The missing parent folder is an error here; the function does not create it.
  EXPECT_NE(WriteFileAtomically(folder.Path() / "missing" / "a.txt", "x"), "");
}

// A writer killed at a random moment, over and over: every time, the file on disk is one whole
// generation of values, never a mix and never a broken file.
TEST(PrefsStore, AWriterKilledMidWriteLeavesAWholeFile) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  // A megabyte, so that one write spans many pages: the kernel stops a killed writer between
  // pages, and a writer that overwrote the file in place would leave it cut short.
  constexpr int KEYS = 1000;
  // Each key is 1000 letters plus its number, so 1000 keys make about a million bytes.
  const std::string padding(1000, 'k');
  const auto key = [&](int k) { return padding + std::to_string(k); };
  // Every key in a generation holds the same value, 1 in the first and 2 in the second, so a file
  // mixed from both shows up as two keys that disagree.
  std::string generations[2];
  for (int g = 0; g < 2; ++g) {
    generations[g] = R"({"format": "slimeline-prefs", "version": 1, "values": {)";
    for (int k = 0; k < KEYS; ++k) {
      generations[g] += fmt::format("{}\"{}\": {}", k ? ", " : "", key(k), g + 1);
    }
    generations[g] += "}}";
  }
  ASSERT_EQ(WriteFileAtomically(file, generations[0]), "");

  // The fixed seed repeats the same delays on each run, though where the writer is when it dies
  // still depends on the scheduler.
  std::mt19937 random(12345);
  for (int round = 0; round < 10; ++round) {
    const pid_t child = ::fork();
    // A failed fork gives -1, and kill with -1 would signal every process this one is allowed to
    // signal, so the test must stop here.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child alternates the two generations for ever and never returns into the test
      // framework; only the kill below ends it.
      for (int g = 0;; g = 1 - g) WriteFileAtomically(file, generations[g]);
    }
    // Waits between 1000 and 30999 microseconds, so the kills land at different points of a write.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 30000));
    ::kill(child, SIGKILL);
    // Waiting reaps the child. Until then its pid would still exist as a zombie and its temporary
    // file could pass for that of a live writer.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    LogCapture log;
    PrefsStore store = PrefsStore::Open(folder.Path());
    ASSERT_FALSE(log.Has("prefs.corrupt")) << "round " << round;
    // The fallback -1 is neither generation, so a missing key fails the check instead of passing
    // as a value.
    const int generation = store.GetInt(key(0), -1);
    ASSERT_TRUE(generation == 1 || generation == 2) << "round " << round;
    for (int k = 0; k < KEYS; ++k) {
      ASSERT_EQ(store.GetInt(key(k), -1), generation) << "key " << k << ", round " << round;
    }
    // The killed writer's temp file went with the opening.
    ASSERT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{file}) << "round " << round;
  }
}

// The pid of a process that has ended, so that a temp file named after it is a writer's leftover.
pid_t DeadPid() {
  // The child leaves through _exit, which skips the exit handlers and buffered output it inherited
  // from the test. The parent waits for it because an unreaped child still holds its pid.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A process that stays alive until the object goes, as a second copy of the game that could be
// saving right now.
class LiveProcess {
 public:
  // The child stays inside this constructor for good. pause returns after a handled signal, hence
  // the loop around it.
  LiveProcess() : _pid(::fork()) {
    if (_pid == 0) {
      for (;;) ::pause();
    }
  }
  // Not copyable, since two owners would each kill and wait for the same pid, and by the second
  // time it could belong to another process.
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  // The wait after the kill keeps a zombie from outlasting the object.
  ~LiveProcess() {
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
  }
  pid_t Pid() const { return _pid; }

 private:
  pid_t _pid;
};

enum class Entry { File, Folder, Link };

struct StrayCase {
  const char* name;
  // Below the data folder; {dead}, {live} and {self} stand for a pid of that kind.
  const char* path;
  Entry entry;
  // True means that opening the store must delete the entry and log it; false means that it must
  // stay, with nothing logged.
  bool removed;
};

class StrayTemporaries : public testing::TestWithParam<StrayCase> {};

TEST_P(StrayTemporaries, OnlyOurOwnLeftoversAreRemovedOnOpening) {
  TempFolder folder;
  // Holds the target of the link case outside the data folder, to show that cleaning up never
  // reaches through a link.
  TempFolder elsewhere;
  LiveProcess live;
  std::string name = GetParam().path;
  // Replaces the first match and does nothing when the placeholder is absent, so all three calls
  // can run for each case.
  const auto replace = [&name](const std::string& from, pid_t pid) {
    if (const auto at = name.find(from); at != std::string::npos) {
      name.replace(at, from.size(), std::to_string(pid));
    }
  };
  replace("{dead}", DeadPid());
  replace("{live}", live.Pid());
  replace("{self}", ::getpid());
  const fs::path stray = folder.Path() / name;
  // Matters for the subfolder case, whose parent "old" does not exist yet; for the others the
  // folder is already there.
  fs::create_directories(stray.parent_path());
  const fs::path target = elsewhere.Path() / "precious.json";
  WriteFile(target, "precious");
  switch (GetParam().entry) {
    case Entry::File:
      WriteFile(stray, "half a save");
      break;
    case Entry::Folder:
      fs::create_directory(stray);
      break;
    case Entry::Link:
      fs::create_symlink(target, stray);
      break;
  }
  WriteFile(folder.Path() / "prefs.json",
            R"({"format": "slimeline-prefs", "version": 1, "values": {"PlayerMoney": 12}})");
  WriteFile(folder.Path() / "notes.txt", "mine");

  LogCapture log;
  PrefsStore store = PrefsStore::Open(folder.Path());
  // symlink_status looks at the link itself. A plain exists would follow it and report on the
  // target instead.
  EXPECT_EQ(fs::exists(fs::symlink_status(stray)), !GetParam().removed) << stray;
  EXPECT_EQ(log.Count("prefs.temporary"), GetParam().removed ? 1u : 0u);
  if (GetParam().removed) {
    const LogRecord* record = log.Find("prefs.temporary");
    ASSERT_TRUE(record);
    // The space after the number keeps "removed 1 " from matching a count such as 10 or 12.
    EXPECT_NE(record->text.find("removed 1 "), std::string::npos) << record->text;
  }
  EXPECT_EQ(ReadFile(target), "precious");
  EXPECT_EQ(ReadFile(folder.Path() / "notes.txt"), "mine");
  EXPECT_EQ(store.GetInt("PlayerMoney"), 12);
}

// Only a regular file directly in the data folder, with the exact name and the pid of an ended
// process, is removed. The near misses each break one of these conditions: with pid 4321, the name
// ending in 04321 stays although it reads as the same number. The twenty nines exceed 64 bits, so
// they must not wrap into some valid pid.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, StrayTemporaries,
    testing::Values(StrayCase{"OfADeadWriter", ".prefs.json.tmp-{dead}", Entry::File, true},
                    StrayCase{"OfALiveWriter", ".prefs.json.tmp-{live}", Entry::File, false},
                    StrayCase{"OfThisProcess", ".prefs.json.tmp-{self}", Entry::File, false},
                    StrayCase{"WithoutTheDot", "prefs.json.tmp-{dead}", Entry::File, false},
                    StrayCase{"WithATail", ".prefs.json.tmp-{dead}x", Entry::File, false},
                    StrayCase{"WithoutAPid", ".prefs.json.tmp-", Entry::File, false},
                    StrayCase{"WithALeadingZero", ".prefs.json.tmp-0{dead}", Entry::File, false},
                    StrayCase{"OfPidZero", ".prefs.json.tmp-0", Entry::File, false},
                    StrayCase{"BeyondEveryPid", ".prefs.json.tmp-99999999999999999999", Entry::File,
                              false},
                    StrayCase{"OfAnotherFile", ".other.json.tmp-{dead}", Entry::File, false},
                    StrayCase{"AFolder", ".prefs.json.tmp-{dead}", Entry::Folder, false},
                    StrayCase{"ALink", ".prefs.json.tmp-{dead}", Entry::Link, false},
                    StrayCase{"InASubfolder", "old/.prefs.json.tmp-{dead}", Entry::File, false}),
    named_cases::CaseName{});

TEST(PrefsStore, StrayTemporariesAreCountedInOneLine) {
  TempFolder folder;
  for (int i = 0; i < 3; ++i) {
    // The pids must differ for three files to exist, since each name is built from its pid alone.
    WriteFile(folder.Path() / fmt::format(".prefs.json.tmp-{}", DeadPid()), "half a save");
  }
  LogCapture log;
  PrefsStore::Open(folder.Path());
  ASSERT_EQ(log.Count("prefs.temporary"), 1u);
  EXPECT_NE(log.Find("prefs.temporary")->text.find("removed 3 "), std::string::npos)
      << log.Find("prefs.temporary")->text;
  // The folder ends up empty: opening removes the leftovers and does not write a prefs.json of its
  // own.
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{});
}

TEST(Prefs, ChangesAreSavedAtTheEndOfTheFrame) {
  TempFolder folder;
  // The scene's Prefs work on this very object, as the dirty check below shows. It is declared
  // before the scene and so is destroyed after it.
  PrefsStore store = PrefsStore::Open(folder.Path());
  Scene scene;
  scene.System<Prefs>().Attach(store);
  scene.System<Prefs>().SetInt("LastLevelIndex", 2);
  // Setting a value only changes memory; the file appears once the frame has run.
  EXPECT_FALSE(fs::exists(folder.Path() / "prefs.json"));
  scene.Frame(1.0 / 60.0);
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(PrefsStore::Open(folder.Path()).GetInt("LastLevelIndex"), 2);
}

// With nothing attached, the end of the frame has no file to write, and the value must still be
// there afterwards.
TEST(Prefs, WithoutAStoreValuesLiveInMemory) {
  Scene scene;
  scene.System<Prefs>().SetInt("PlayerMoney", 4);
  scene.Frame(1.0 / 60.0);
  EXPECT_EQ(scene.System<Prefs>().GetInt("PlayerMoney"), 4);
}

// The disk is full for this process while it lives: a write past `bytes` fails (EFBIG) instead
// of raising the signal that would end the program.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, so no write can meet the new limit with the
  // default action, which ends the process. Only the soft limit changes: the hard one stays, so
  // the destructor may raise the soft limit again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &_before);
    _signalBefore = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = _before;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Undone in reverse: the limit goes back up before the old signal handling returns.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &_before);
    ::signal(SIGXFSZ, _signalBefore);
  }

 private:
  rlimit _before{};
  sighandler_t _signalBefore = SIG_DFL;
};

TEST(Prefs, AFullDiskIsReportedOnceAndALaterSaveThatCanWriteDoes) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  PrefsStore store = PrefsStore::Open(folder.Path());
  store.SetInt("PlayerMoney", 5);
  ASSERT_TRUE(store.Save());
  const std::string before = ReadFile(file);
  Scene scene;
  scene.System<Prefs>().Attach(store);
  LogCapture log;
  {
    // Sixteen bytes are fewer than the opening format entry alone needs, so no complete prefs file
    // fits.
    const FileSizeLimit full(16);
    for (int frame = 0; frame < 30; ++frame) {
      // A new value each frame, from 100 up to 129, gives each frame something to save. The thirty
      // failures must still add up to one log line.
      scene.System<Prefs>().SetInt("PlayerMoney", 100 + frame);
      scene.Frame(1.0 / 60.0);
    }
  }
  EXPECT_EQ(log.Count("prefs.write"), 1u);
  // The earlier file is untouched because the failed writes went to a temporary file, which must
  // be gone as well.
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<fs::path>{file}) << "a temporary file was left";
  EXPECT_EQ(scene.System<Prefs>().GetInt("PlayerMoney"), 129);
  // Room again: the next frame writes what play left in memory, though nothing changed since.
  scene.Frame(1.0 / 60.0);
  EXPECT_EQ(PrefsStore::Open(folder.Path()).GetInt("PlayerMoney"), 129);
}

TEST(PrefsStore, AFolderThatCouldNotBeMadeIsMadeByALaterSave) {
  TempFolder folder;
  WriteFile(folder.Path() / "blocker", "x");
  LogCapture log;
  PrefsStore store = PrefsStore::Open(folder.Path() / "blocker" / "slimeline");
  store.SetInt("PlayerMoney", 10);
  EXPECT_FALSE(store.Save());
  // The way is clear again (a home folder mounted late, a stray file removed).
  fs::remove(folder.Path() / "blocker");
  EXPECT_TRUE(store.Save());
  // The save had to create both missing folders, blocker and slimeline, before it could write.
  EXPECT_EQ(PrefsStore::Open(folder.Path() / "blocker" / "slimeline").GetInt("PlayerMoney"), 10);
  EXPECT_EQ(log.Count("prefs.write"), 1u);
}

// A browser copies the data folder to its lasting storage when told: only after a save has landed
// in the file, never for one that failed or had nothing to write.
TEST(PrefsStore, TellsOfEachSaveThatLandedAfterTheFileHoldsIt) {
  TempFolder folder;
  WriteFile(folder.Path() / "blocker", "x");
  const fs::path data = folder.Path() / "blocker" / "slimeline";
  LogCapture log;
  PrefsStore store = PrefsStore::Open(data);
  std::vector<std::string> seen;
  // The callback reads the file at the moment it is told, so being told too early would record
  // missing or old contents.
  store.onSaved = [&] { seen.push_back(ReadFile(data / PrefsStore::FILE_NAME)); };
  store.SetInt("PlayerMoney", 10);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(seen.empty()) << "a failed save was told";

  fs::remove(folder.Path() / "blocker");
  ASSERT_TRUE(store.Save());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find("\"PlayerMoney\": 10"), std::string::npos)
      << "told before the file held the save: " << seen[0];
  // Nothing changed since the last save, so this one succeeds without writing and the count stays
  // at one.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(seen.size(), 1u) << "a save with nothing to write was told";

  PrefsStore memory;
  int told = 0;
  memory.onSaved = [&] { ++told; };
  memory.SetInt("PlayerMoney", 3);
  EXPECT_TRUE(memory.Save());
  EXPECT_EQ(told, 0) << "a store in memory has no file to copy";
}

}  // namespace
}  // namespace platform
