/*
 * Tests that stored prefs survive a SIGKILL at a random moment of saving. SaveUnderKills forks a
 * child that runs SaveForEver and reports each finished save through a pipe, then kills it, drains
 * the pipe and reopens the folder to compare the file with what ExpectedFiles writes for the same
 * generation. The next child carries on from the number found on disk. The loop ends when enough
 * saves are stored or at the first problem.
 */
#include "tools/soak/saves_under_kill.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/random.h"
#include "platform/prefs/prefs_store.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view NUMBER_KEY = "SaveNumber";
// Values enough for a file of several pages, so that a kill can land inside its writing.
constexpr int PADDING_VALUES = 400;

// Each value depends on the generation, so a file mixed from two saves cannot match either:
// Value005 is 15843 in generation 2 and 23762 in generation 3.
void SetGeneration(platform::PrefsStore& store, int number) {
  store.SetInt(NUMBER_KEY, number);
  for (int k = 0; k < PADDING_VALUES; ++k) {
    store.SetInt(fmt::format("Value{:03}", k), number * 7919 + k);
  }
}

// Binary, so that the comparison sees the bytes as they are on disk. A file that cannot be opened
// gives nullopt, which differs from an empty one.
std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Saves numbered generations for ever, telling `report` the number of each save that returned.
[[noreturn]] void SaveForEver(const fs::path& folder, int reportFd) {
  platform::PrefsStore store = platform::PrefsStore::Open(folder);
  // Carries on from the number an earlier child left on disk, or starts from 0 in a fresh folder.
  int number = store.GetInt(NUMBER_KEY, 0);
  const char ready = 'r';
  // Sent once the store is open, so that the parent times its kill from the start of the saving.
  // Failures leave through _exit, which skips the exit handlers and stream buffers copied from the
  // parent, and the code tells which step failed.
  if (::write(reportFd, &ready, 1) != 1) ::_exit(3);
  for (;;) {
    SetGeneration(store, ++number);
    if (!store.Save()) ::_exit(4);
    // Only after Save has returned. A kill between the two leaves a stored save that was not
    // reported, which the parent has to accept.
    if (::write(reportFd, &number, sizeof number) != sizeof number) ::_exit(5);
  }
}

// The bytes that a save of generation `number` writes, made by a store of its own.
class ExpectedFiles {
 public:
  explicit ExpectedFiles(fs::path folder)
      : _folder(std::move(folder)), _store(platform::PrefsStore::Open(_folder)) {}

  std::string Of(int number) {
    SetGeneration(_store, number);
    _store.Save();
    return ReadBytes(_store.FilePath()).value_or("");
  }

 private:
  fs::path _folder;
  // Must stay declared after _folder, since members are initialised in this order and the store is
  // opened from it.
  platform::PrefsStore _store;
};

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified, and the caller compares the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

// How long one save takes here, so that the kills spread over whole saves whatever the disk.
std::chrono::microseconds SaveDuration(const fs::path& folder) {
  platform::PrefsStore store = platform::PrefsStore::Open(folder);
  constexpr int SAMPLES = 20;
  const auto start = std::chrono::steady_clock::now();
  // Setting the values is timed too, as the child does both in its loop. If 20 rounds take 30 ms
  // the result is 1500 microseconds, and it is never below 20.
  for (int n = 1; n <= SAMPLES; ++n) {
    SetGeneration(store, n);
    store.Save();
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  return std::max(std::chrono::microseconds(20),
                  std::chrono::duration_cast<std::chrono::microseconds>(spent / SAMPLES));
}

}  // namespace

KilledSavesResult SaveUnderKills(const KilledSavesDesc& desc) {
  KilledSavesResult result;
  const fs::path saving = desc.folder / "saving";
  std::error_code error;
  // Leftovers of an earlier run would make the first child start from their number instead of 0.
  fs::remove_all(saving, error);
  fs::create_directories(saving, error);
  ExpectedFiles expected(desc.folder / "expected");
  const auto saveDuration = SaveDuration(desc.folder / "timing");
  platform::Random random(desc.seed);

  int onDisk = 0;
  while (onDisk < desc.saves && result.problems.empty()) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      result.problems.push_back("cannot make a pipe");
      break;
    }
    const pid_t child = ::fork();
    if (child < 0) {
      result.problems.push_back("cannot fork");
      break;
    }
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForEver(saving, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    char ready = 0;
    // Blocks until the child is ready. If the child dies before that, read meets the end of the
    // pipe and this is false.
    const bool started = ::read(pipeFds[0], &ready, 1) == 1;
    // Anywhere from at once to about three saves in.
    const auto delay = std::chrono::microseconds(
        static_cast<long>(random.Range(0.0f, 3.0f) * static_cast<float>(saveDuration.count())));
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    // Waits until the child is really gone, so nothing writes to the folder while it is examined.
    int status = 0;
    ::waitpid(child, &status, 0);
    ++result.kills;
    // Stays at the number already on disk if the child was killed before it finished a save.
    int finished = onDisk;
    // The numbers still queued in the pipe outlive the child. With both write ends closed, read
    // returns 0 after the last of them, which ends the loop instead of blocking.
    for (int number = 0; ::read(pipeFds[0], &number, sizeof number) == sizeof number;) {
      finished = number;
    }
    ::close(pipeFds[0]);
    const std::string kill =
        fmt::format("after kill {} (save {} finished)", result.kills, finished);
    if (!started || !WIFSIGNALED(status)) {
      result.problems.push_back(
          fmt::format("{}: the saving process ended by itself (status {})", kill, status));
      break;
    }

    // Listed before the store is reopened, because opening removes the temporary file that shows
    // the kill hit a write.
    const std::vector<std::string> left = FileNamesIn(saving);
    if (std::any_of(left.begin(), left.end(),
                    [](const std::string& name) { return name.starts_with(".prefs.json.tmp-"); })) {
      ++result.cutMidSave;
    }
    // Opening is what cleans up after a killed save: the folder must then hold the file alone.
    const platform::PrefsStore reopened = platform::PrefsStore::Open(saving);
    const std::vector<std::string> names = FileNamesIn(saving);
    // If save 41 was the last reported, the file may hold 41, or 42 when the kill came after the
    // file was in place but before the report.
    const int number = reopened.GetInt(NUMBER_KEY, 0);
    const std::optional<std::string> bytes = ReadBytes(reopened.FilePath());
    // An empty folder is accepted only at number 0, when the kill came before the first save was
    // stored.
    if (names != std::vector<std::string>{"prefs.json"} && !(number == 0 && names.empty())) {
      result.problems.push_back(fmt::format("{}: the folder holds {}, not prefs.json alone", kill,
                                            fmt::join(names, ", ")));
    } else if (number != finished && number != finished + 1) {
      result.problems.push_back(fmt::format(
          "{}: the file holds save {}, neither the finished nor the next one", kill, number));
    } else if (number > 0 && bytes != expected.Of(number)) {
      result.problems.push_back(fmt::format("{}: the file is not exactly save {} ({} bytes)", kill,
                                            number, bytes ? bytes->size() : 0));
    }
    onDisk = number;
  }
  result.saves = onDisk;
  return result;
}

}  // namespace soak
