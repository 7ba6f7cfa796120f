#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "platform/core/random.h"

namespace app {

// Every value the game's flags set, at their defaults.
struct CommandLine {
  bool headless = false;
  bool autoplay = false;
  double seconds = 5.0;
  float botSkill = 1.0f;
  std::optional<int> level;
  std::uint64_t seed = platform::Random::DEFAULT_SEED;
  game::GameSession::Options session;
  std::string size = "540x960";
  bool fullscreen = false;
  bool noVsync = false;
  std::string screenshot;
  int frames = 30;
  std::string demo;
  std::string safeArea = "0,0";
  std::string inputScript;
  std::string audioOut;
  std::string recordPath;
  std::string replayPath;
  bool watch = false;
  // Whether the player gave these, as their defaults depend on other flags.
  CLI::Option* secondsOption = nullptr;
  CLI::Option* seedOption = nullptr;
  CLI::Option* sizeOption = nullptr;
};

inline constexpr int SIZE_HIGHEST = 16384;

// The game's program name and one-line description, for --help and the manual page.
inline constexpr const char* PROGRAM = "slimeline";
inline constexpr const char* SUMMARY = "Slimeline: a soft, stretchy slime on a curving road.";

// Adds every flag of the game to `cli`, each with its meaning, bound to `values`: the one list
// that the parser, --help, the manual page and the README's table are all made from.
void AddFlags(CLI::App& cli, CommandLine& values);

// "TOP,BOTTOM" in pixels, each 0 or more.
bool ParseSafeArea(const std::string& text, float& top, float& bottom);

// Every long name the parser of `cli` accepts ("--level", "--no-debug-keys"), in its order.
std::vector<std::string> FlagNames(const CLI::App& cli);

// The manual page (section 6, roff) of the game's flags in `cli`.
std::string ManPage(const CLI::App& cli, const std::string& version);

}  // namespace app
