#include "platform/app/window_loop.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/window_placement.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/named_cases.h"
#include "tests/support/temp_folder.h"

extern char** environ;

// Mesa's GLX driver and SDL's D-Bus connection keep a few allocations until the process ends;
// they are not ours to free, and the leak check of the sanitized build would fail on them. These
// tests have a program of their own because only a full unwind sees past the driver's frames to
// match them, and it slows every allocation down.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\nleak:libdbus-1.so\n";
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace platform {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;
using test::TempFolder;

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;

std::optional<fs::path> FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "Xvfb";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// An X server of the test's own, so that moving and resizing windows touches nobody's desktop
// and the machine needs no display. Xvfb picks a free display number and tells it through a
// pipe.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    const std::optional<fs::path> xvfb = FindXvfb();
    if (!xvfb) {
      _problem = "Xvfb is not installed (run scripts/setup.sh)";
      return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      _problem = "no pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen =
        std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
    // -noreset: by default the server resets when its last client leaves, and a window opened
    // during that reset finds no display ("x11 not available") on a busy machine.
    std::vector<std::string> args = {xvfb->string(), "-displayfd", fd,    "-screen", "0",
                                     screen,         "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      _pid = -1;
      ::close(fds[0]);
      _problem = "Xvfb would not start";
      return;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      _problem = "Xvfb named no display";
      return;
    }
    const char* old = std::getenv("DISPLAY");
    if (old) _oldDisplay = old;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  }
  ~PrivateDisplay() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
    if (_oldDisplay) {
      ::setenv("DISPLAY", _oldDisplay->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
    ::unsetenv("SDL_VIDEODRIVER");
  }
  // Empty when the display is up.
  const std::string& Problem() const { return _problem; }

 private:
  pid_t _pid = -1;
  std::string _problem;
  std::optional<std::string> _oldDisplay;
};

WindowRect RectOfGameWindow() {
  WindowRect rect;
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) return rect;
  SDL_GetWindowPosition(window, &rect.x, &rect.y);
  SDL_GetWindowSize(window, &rect.width, &rect.height);
  return rect;
}

bool Fullscreen() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Push(Uint32 type, SDL_Keycode key = 0) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  SDL_PushEvent(&event);
}

// The player's hands at a real window: steps run one after another, each frame after frame until
// it says it is done (a window manager's answer takes a few frames); the window closes after the
// last, or when a step waits too long.
struct Step {
  const char* what;
  std::function<bool()> done;
};

class Hands {
 public:
  explicit Hands(std::vector<Step> steps) : _steps(std::move(steps)) {}
  void AfterFrame() {
    const Uint64 now = SDL_GetTicks64();
    if (_next < _steps.size() && _stepStarted == 0) _stepStarted = now;
    if (_next >= _steps.size() || now - _stepStarted > MAX_MILLISECONDS_PER_STEP) {
      if (_next < _steps.size() && _timedOut.empty()) _timedOut = _steps[_next].what;
      Push(SDL_QUIT);
      return;
    }
    if (_steps[_next].done()) {
      ++_next;
      _stepStarted = 0;
    }
  }
  // The step that never finished, or empty.
  const std::string& TimedOut() const { return _timedOut; }

 private:
  static constexpr Uint64 MAX_MILLISECONDS_PER_STEP = 10000;
  std::vector<Step> _steps;
  std::size_t _next = 0;
  Uint64 _stepStarted = 0;
  std::string _timedOut;
};

// A step that waits until `seconds` of wall time have passed since it first ran.
std::function<bool()> WaitSeconds(double seconds) {
  return [seconds, start = std::optional<Uint64>()]() mutable {
    if (!start) start = SDL_GetTicks64();
    return static_cast<double>(SDL_GetTicks64() - *start) >= seconds * 1000.0;
  };
}

std::function<bool()> Press(SDL_Keycode key) {
  return [key, pressed = false]() mutable {
    Push(pressed ? SDL_KEYUP : SDL_KEYDOWN, key);
    if (pressed) return true;
    pressed = true;
    return false;
  };
}

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!display.Problem().empty())
      GTEST_SKIP() << "no X server for a real window: " << display.Problem();
  }

  // Runs a window until the hands are done; what it opened at comes back.
  WindowRect Run(Scene& scene, WindowDesc desc, std::vector<Step> steps) {
    std::optional<WindowRect> opened;
    steps.insert(steps.begin(), Step{"open", [&] {
                                       opened = RectOfGameWindow();
                                       return true;
                                     }});
    Hands hands(std::move(steps));
    desc.vsync = false;
    desc.samples = 1;
    desc.afterFrame = [&](Scene&) { hands.AfterFrame(); };
    std::string error;
    EXPECT_EQ(RunWindow(scene, desc, error), WindowResult::Closed) << error;
    EXPECT_EQ(hands.TimedOut(), "") << "a step never finished";
    return opened.value_or(WindowRect{});
  }

  PrivateDisplay display;
};

TEST_F(RealWindow, F11TwiceFillsTheScreenAndComesBackToTheOldWindow) {
  Scene scene;
  WindowRect before, full, after;
  Run(scene, {.width = 500, .height = 700},
      {{"settle", WaitSeconds(0.2)},
       {"note the window",
        [&] {
          before = RectOfGameWindow();
          return true;
        }},
       {"F11", Press(SDLK_F11)},
       {"fullscreen",
        [&] {
          full = RectOfGameWindow();
          return Fullscreen() && full.width == SCREEN_WIDTH;
        }},
       {"F11 again", Press(SDLK_F11)},
       {"windowed", [&] {
          after = RectOfGameWindow();
          return !Fullscreen() && after == before;
        }}});
  EXPECT_EQ(before.width, 500);
  EXPECT_EQ(before.height, 700);
  EXPECT_EQ(full.width, SCREEN_WIDTH);
  EXPECT_EQ(full.height, SCREEN_HEIGHT);
  EXPECT_EQ(after, before);
}

// Where the player drags the window to.
constexpr WindowRect LEFT_AT{300, 200, 500, 700};

TEST_F(RealWindow, ComesBackWhereThePlayerLeftIt) {
  TempFolder folder;
  std::optional<int> savedWhileOpen;
  {
    PrefsStore store = PrefsStore::Open(folder.Path());
    Scene scene;
    scene.System<Prefs>().Attach(store);
    Run(scene, {.rememberPlacement = true},
        {{"move and resize",
          [] {
            // What a window manager does to the window when the player drags it.
            SDL_Window* window = SDL_GL_GetCurrentWindow();
            SDL_SetWindowPosition(window, LEFT_AT.x, LEFT_AT.y);
            SDL_SetWindowSize(window, LEFT_AT.width, LEFT_AT.height);
            return true;
          }},
         {"moved", [] { return RectOfGameWindow() == LEFT_AT; }},
         {"settle", WaitSeconds(WINDOW_SETTLE_SECONDS)},
         // Polled rather than read once after a fixed wait: a loaded machine's frames can take
         // longer than any margin, and what matters is that it is written while still open.
         {"read the file", [&, timeout = WaitSeconds(10.0)]() mutable {
            const PrefsStore onDisk = PrefsStore::Open(folder.Path());
            if (onDisk.HasKey(PREF_WINDOW_X)) savedWhileOpen = onDisk.GetInt(PREF_WINDOW_X);
            return savedWhileOpen == LEFT_AT.x || timeout();
          }}});
  }
  EXPECT_EQ(savedWhileOpen, LEFT_AT.x) << "not saved once the window had settled";

  PrefsStore store = PrefsStore::Open(folder.Path());
  Scene scene;
  scene.System<Prefs>().Attach(store);
  const WindowRect opened = Run(scene, {.rememberPlacement = true}, {});
  EXPECT_EQ(opened, LEFT_AT);
}

TEST_F(RealWindow, AMoveJustBeforeQuittingIsKept) {
  TempFolder folder;
  {
    PrefsStore store = PrefsStore::Open(folder.Path());
    Scene scene;
    scene.System<Prefs>().Attach(store);
    Run(scene, {.rememberPlacement = true},
        {{"move",
          [] {
            SDL_SetWindowPosition(SDL_GL_GetCurrentWindow(), LEFT_AT.x, LEFT_AT.y);
            return true;
          }},
         {"moved", [] { return RectOfGameWindow().x == LEFT_AT.x; }}});
  }
  const PrefsStore onDisk = PrefsStore::Open(folder.Path());
  EXPECT_EQ(onDisk.GetInt(PREF_WINDOW_X, -1), LEFT_AT.x);
  EXPECT_EQ(onDisk.GetInt(PREF_WINDOW_Y, -1), LEFT_AT.y);
  EXPECT_FALSE(onDisk.HasKey(PREF_WINDOW_WIDTH)) << "the size was never changed";
}

struct ComeBackCase {
  const char* name;
  SavedWindow saved;
  bool sizeGiven;
  WindowRect expected;
  SavedWindow savedAfter;
};

class RealWindowComesBack : public RealWindow, public testing::WithParamInterface<ComeBackCase> {};

TEST_P(RealWindowComesBack, AsTheSavedFieldsSay) {
  const ComeBackCase& c = GetParam();
  TempFolder folder;
  {
    PrefsStore store = PrefsStore::Open(folder.Path());
    const auto put = [&](std::string_view key, const std::optional<int>& value) {
      if (value) store.SetInt(key, *value);
    };
    put(PREF_WINDOW_X, c.saved.x);
    put(PREF_WINDOW_Y, c.saved.y);
    put(PREF_WINDOW_WIDTH, c.saved.width);
    put(PREF_WINDOW_HEIGHT, c.saved.height);
    store.SetInt("PlayerMoney", 77);
    ASSERT_TRUE(store.Save());
  }
  PrefsStore store = PrefsStore::Open(folder.Path());
  WindowRect opened;
  {
    Scene scene;
    scene.System<Prefs>().Attach(store);
    opened = Run(scene,
                 {.width = 400, .height = 600, .rememberPlacement = true, .sizeGiven = c.sizeGiven},
                 {{"settle", WaitSeconds(WINDOW_SETTLE_SECONDS + 0.2)}});
  }
  EXPECT_EQ(opened.x, c.expected.x);
  EXPECT_EQ(opened.y, c.expected.y);
  EXPECT_EQ(opened.width, c.expected.width);
  EXPECT_EQ(opened.height, c.expected.height);

  ASSERT_TRUE(store.Save());
  const PrefsStore after = PrefsStore::Open(folder.Path());
  EXPECT_EQ(after.GetInt("PlayerMoney"), 77);
  const auto expectField = [&](std::string_view key, const std::optional<int>& value) {
    if (value) {
      EXPECT_EQ(after.GetInt(key, -1), *value) << key;
    } else {
      EXPECT_FALSE(after.HasKey(key)) << key;
    }
  };
  expectField(PREF_WINDOW_X, c.savedAfter.x);
  expectField(PREF_WINDOW_Y, c.savedAfter.y);
  expectField(PREF_WINDOW_WIDTH, c.savedAfter.width);
  expectField(PREF_WINDOW_HEIGHT, c.savedAfter.height);
}

INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, RealWindowComesBack,
    testing::Values(
        ComeBackCase{
            "WhereItWas", {100, 50, 500, 700}, false, {100, 50, 500, 700}, {100, 50, 500, 700}},
        // A monitor unplugged since: centred on the one there is.
        ComeBackCase{"OnNoDisplayCentred",
                     {3000, 50, 500, 700},
                     false,
                     {(SCREEN_WIDTH - 500) / 2, (SCREEN_HEIGHT - 700) / 2, 500, 700},
                     {3000, 50, 500, 700}},
        ComeBackCase{"TooBigClamped",
                     {{}, {}, 2000, 3000},
                     false,
                     {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT},
                     {{}, {}, 2000, 3000}},
        ComeBackCase{"TooSmallRaised",
                     {100, 50, 10, 10},
                     false,
                     {100, 50, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT},
                     {100, 50, 10, 10}},
        ComeBackCase{"BrokenSizeDropped",
                     {100, 50, -40, 700},
                     false,
                     {100, 50, 400, 700},
                     {100, 50, {}, 700}},
        // --size wins for the run and is not saved, as the player never resized.
        ComeBackCase{
            "SizeGivenWins", {100, 50, 500, 700}, true, {100, 50, 400, 600}, {100, 50, 500, 700}}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
