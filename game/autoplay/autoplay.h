#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  // How well the bot plays, 0..1: a weaker bot sees late and aims wide.
  float botSkill = 1.0f;
  // Seeds the bot's own random stream (its aim noise); the game's stream is left alone.
  std::uint64_t botSeed = 1;
  // The bot presses start and then keeps its hands off: the level as a run with no input.
  bool handsOff = false;
  // Game seconds played on after a win (the win screen stores its award, the coins in flight
  // land); a judge that only wants the result may play none.
  double afterWinSeconds = 3.0;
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
  // The height the body brought to the finish ramp (0 when it never got there).
  float finishHeight = 0.0f;
  // The barrier that cost the body most height in the run, and how much; empty when none touched
  // it. Named by its object and each one above it, "Hammer/Swing 1/Barriers/...".
  std::string tightestObstacle;
  float tightestHeightLost = 0.0f;
  int tightestHits = 0;

  // "level=N height=H coins=C stage=S result=R"
  std::string SummaryLine() const;
};

// Where the start screen's start button is on the screen, or nothing without one.
std::optional<platform::Vec2> StartButtonPosition(const platform::Scene& scene);

// Plays the level in the scene the way a player would, headless: taps the start button on the
// start screen, steers down the road with the bot's finger (leaning for pickups, leaning or
// shrinking past barriers and under gates) and on the finish times its jumps to fly over as many
// steps as it can, until the level is won or failed or time runs out. After a
// win it plays on for `afterWinSeconds`, then calls the scene's quit hooks.
AutoplayReport RunAutoplay(platform::Scene& scene, const AutoplayDesc& desc);

// Watches the runs a player plays (in a window, in a browser page) and gives each one's
// SummaryLine as it ends, the same line an autoplay run prints, once per run: a run's coins
// count from its start screen.
class RunResultWatcher {
 public:
  RunResultWatcher();
  ~RunResultWatcher();
  RunResultWatcher(const RunResultWatcher&) = delete;
  RunResultWatcher& operator=(const RunResultWatcher&) = delete;

  // After each frame: the line of the run that ended in it, else nothing.
  std::optional<std::string> AfterFrame();

 private:
  struct Watch;
  std::unique_ptr<Watch> _watch;
};

}  // namespace game
