#include "platform/app/window_loop.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

// Counts the frames it sees and whether the game was told it quits.
class FrameCounter final : public Component {
 public:
  void OnFrame() override { ++frames; }
  void OnQuit() override { quit = true; }
  int frames = 0;
  bool quit = false;
};

// A real window (run under xvfb-run by ctest's app.window_loop; skipped without a display): the
// loop steps frame by frame until the window is closed, then runs the quit hooks and stops.
TEST(WindowLoop, StepsFramesUntilTheWindowClosesThenQuits) {
  if (!HasDisplay()) GTEST_SKIP() << "no display";
  Scene scene;
  auto& counter = scene.CreateObject("counter").AddComponent<FrameCounter>();
  std::vector<int> seenAfterFrames;
  WindowDesc desc{.width = 90, .height = 160, .vsync = false, .samples = 1};
  desc.afterFrame = [&](Scene&) {
    seenAfterFrames.push_back(counter.frames);
    // The player closes the window during the third frame: it is the last one played.
    if (seenAfterFrames.size() == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  std::string error;
  ASSERT_EQ(RunWindow(scene, desc, error), WindowResult::Closed) << error;
  EXPECT_EQ(seenAfterFrames, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(counter.frames, 3);
  EXPECT_TRUE(counter.quit);
}

}  // namespace
}  // namespace platform
