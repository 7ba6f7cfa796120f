#pragma once

#include <functional>
#include <optional>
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
  int level = 0;        // index in the level list
  float height = 0.0f;  // at the end of the level
  int coins = 0;        // pickups taken in the run, one coin each
  int stage = 0;        // the stage number of the win (1 for "x1"); 0 without a win
  // win, fail, finish (on the finish ramp when time ran out) or timeout
  std::string result = "timeout";

  // "level=N height=H coins=C stage=S result=R"
  std::string SummaryLine() const;
};

// Where the start screen's start button is on the screen, or nothing without one.
std::optional<platform::Vec2> StartButtonPosition(const platform::Scene& scene);

// Plays the level in the scene the way a player would, headless: taps the start button on the
// start screen, sways the body from side to side down the road, and on the finish jumps over each
// step its body can no longer pay for, until the level is won or failed or time runs out. After a
// win it plays on for three game seconds (the win screen stores its award, the coins in flight
// land), then calls the scene's quit hooks.
AutoplayReport RunAutoplay(platform::Scene& scene, const AutoplayDesc& desc);

}  // namespace game
