#pragma once

#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace game {

struct AutoplayDesc {
  double seconds = 300.0;  // game seconds before the run counts as timed out
  double frameSeconds = 1.0 / 60.0;
  platform::Vec2 screenSize{540.0f, 960.0f};  // the pretend screen that taps land on
  // Play with the hands the scene already has (an input script that taps PLAY itself) instead
  // of the bot's.
  bool keepSceneInput = false;
  // Called before each frame and once the level is over, e.g. to measure frames.
  std::function<void()> betweenFrames;
};

// How a played level ended.
struct AutoplayReport {
  int level = 0;  // index in the level list
  float height = 0.0f;
  int coins = 0;
  int stage = 0;
  std::string result = "timeout";  // win, fail, finish (the runner reached the finish) or timeout

  // "level=N height=H coins=C stage=S result=R"
  std::string SummaryLine() const;
};

// Plays the level in the scene the way a player would, headless: taps the start button on the
// start screen, then sways the body from side to side until the level ends or time runs out. Calls
// the scene's quit hooks at the end.
AutoplayReport RunAutoplay(platform::Scene& scene, const AutoplayDesc& desc);

}  // namespace game
