#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>

#include "bench/scene_frames.h"
#include "game/core/game_data_main.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/ui/start_fail_panels.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr platform::Vec2 SCREEN{540.0f, 960.0f};

// A finger held on the in-run screen, swaying from side to side and up and down every frame.
class SwayingFinger final : public platform::InputSource {
 public:
  platform::InputFrame FrameAt(double gameSeconds) override {
    const float t = static_cast<float>(gameSeconds);
    const platform::Vec2 position{SCREEN.x * (0.5f + 0.15f * std::sin(t * 2.0f)),
                                  SCREEN.y * (0.6f + 0.05f * std::sin(t * 1.3f))};
    platform::InputFrame frame;
    frame.pointer = {.present = true,
                     .down = true,
                     .wentDown = !_down,
                     .wentUp = false,
                     .position = position,
                     .delta = _down ? position - _last : platform::Vec2(0.0f)};
    _down = true;
    _last = position;
    return frame;
  }

 private:
  bool _down = false;
  platform::Vec2 _last{0.0f};
};

// One frame of play on the game's own first level with the body steered by a swaying finger:
// the drag area, the steering controller, the camera manager and the rig. The runner stands
// still so that the level never ends however long the benchmark runs.
void BM_SteeredFrame(benchmark::State& state) {
  platform::SetConsoleLogging(false);
  auto session = game::GameSession::Open(
      {.content = {.sourceDir = SLIMELINE_SOURCE_CONTENT_DIR}, .keepPrefsInMemory = true});
  if (!session) {
    state.SkipWithError("the content does not load");
    return;
  }
  platform::Scene& scene = session->GetScene();
  scene.System<platform::Canvas>().SetScreenSize(SCREEN);
  game::GameDataMain::Default()->playerSpeed = 0.0f;
  for (int i = 0; i < 10; ++i) scene.Frame(1.0 / 60.0);
  platform::Object* start = scene.Find("Screens/Start/Safe/StartButton");
  if (!start) {
    state.SkipWithError("no start button");
    return;
  }
  platform::InputScript tap;
  tap.Tap(scene.GetClock().TimeAsDouble() + 0.01,
          start->GetComponent<platform::RectTransform>()->ScreenPosition());
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(tap)));
  for (int i = 0; i < 60; ++i) scene.Frame(1.0 / 60.0);
  if (game::UIManager::Default()->CurentState() != game::UIManager::State::Process) {
    state.SkipWithError("the run did not start");
    return;
  }
  scene.System<platform::Input>().SetSource(std::make_unique<SwayingFinger>());
  bench::MeasureSceneFrames(state, scene, 30);
  platform::SetConsoleLogging(true);
}
BENCHMARK(BM_SteeredFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
