#pragma once

#include <string>
#include <vector>

#include "platform/data/content_paths.h"

namespace tools {

struct CheckOptions {
  platform::ContentSearch content;
  std::vector<std::string> levels;  // asset names or files; empty: every level in the list
  int seeds = 4;                    // runs per skill and level
  int jobs = 0;                     // worker processes; 0: one per core
};

// One bot run of a level.
struct CheckRun {
  int level = 0;
  float skill = 1.0f;
  bool handsOff = false;
  std::uint64_t seed = 1;
  bool won = false;
  int stage = 0;
  float height = 0.0f;
  int coins = 0;
  std::string tightest;
  float tightestHeightLost = 0.0f;
  int tightestHits = 0;
};

// Where a barrier is written in its level file.
struct Place {
  std::string file;
  int line = 0;
  std::string pointer;
};

struct LevelVerdict {
  int index = 0;
  std::string asset;
  int stageCount = 10;
  // The top stage is in a good player's reach, not a flawless one's only: the bot at full skill
  // wins there, and so does the bot at a good player's skill in at least half its runs (a body
  // cut short can still climb by jumping every step, which only a flawless run does).
  bool winnable = false;
  bool topAtFullSkill = false;  // the bot at full skill wins on the top stage
  int goodSkillTopRuns = 0;     // the good player's runs won on the top stage...
  int goodSkillRuns = 0;        // ...of these
  int goodSkillStage = 0;       // median of the good player's runs
  bool trivial = false;         // a run with no input wins on the top stage
  int bestStage = 0;
  int medianStage = 0;
  int lowSkillStage = 0;  // median of the weakest bot's runs
  int noInputStage = 0;
  float heightMargin = 0.0f;  // median height left above the finish floor at full skill
  int coins = 0;              // median at full skill
  std::string tightest;       // barrier's object name, empty when none was touched
  float tightestHeightLost = 0.0f;
  Place tightestPlace;
};

struct CheckReport {
  std::string fatal;
  std::vector<LevelVerdict> levels;
  bool Passed() const;
};

// Plays the runs in at most `jobs` worker processes at a time and fills in what came of them;
// false with `error` when the content does not load or a worker dies.
bool PlayRuns(const platform::ContentSearch& content, std::vector<CheckRun>& runs, int jobs,
              std::string& error);

// Plays each level many times with the bot (at full skill, a good player's and the weakest, across
// seeds) and once with no input, in worker processes on all cores, and judges it.
CheckReport Check(const CheckOptions& options);

std::string CheckTable(const CheckReport& report);
std::string CheckJson(const CheckReport& report);

// The median of the values (the lower of the middle two); 0 for none.
float Median(std::vector<float> values);

}  // namespace tools
