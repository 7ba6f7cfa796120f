/*
 * Declares the game's flags on a CLI11 parser and reads that same parser back to make the list of
 * long names and the manual page. AddFlags must run first, as FlagNames and ManPage see only what
 * it added; neither needs a parsed command line. While parsing, the checks get each value as text,
 * and the value is then stored in the bound CommandLine field. Sizes and safe areas stay text
 * there, and their caller reads them again after parsing.
 */
#include "app/slimeline/command_line.h"

#include <fmt/format.h>

#include <cstdio>
#include <limits>
#include <utility>

#include "app/flags/numeric_flag.h"
#include "platform/data/content_paths.h"

namespace app {

namespace {

// A day of game time: far past any level, and far inside what a frame count holds.
constexpr double SECONDS_HIGHEST = 86400.0;
// The level is stored as an int, so a larger number is turned down by the check, with the range in
// its message, before any conversion.
constexpr std::uint64_t LEVEL_HIGHEST = std::numeric_limits<int>::max();
// At 1/60 s a frame this is about 1667 seconds, or 28 minutes, of game time.
constexpr std::uint64_t FRAMES_HIGHEST = 100000;

// Text as roff prints it: no escape or request can slip in from a description.
std::string RoffText(const std::string& text) {
  // The result is built in a second string, so the backslashes added here are not escaped again.
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A bare "-" may be set as a typographic hyphen; "\-" prints the minus sign that a reader
      // can search for or paste into a shell.
      out += "\\-";
    } else {
      out += c;
    }
  }
  // Roff takes a line that starts with "." or "'" as a request. "\&" prints nothing but moves that
  // character off the line's start.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

// Writes top and bottom only when the whole text is good; on false they keep the values they had.
bool ParseSafeArea(const std::string& text, float& top, float& bottom) {
  float t = 0.0f, b = 0.0f;
  char comma = 0, tail = 0;
  // The fourth conversion is there to fail: "90,60" fills three fields, while "90,60px" also fills
  // tail and returns 4. "90;60" returns 3 too, so the separator is compared as well.
  if (std::sscanf(text.c_str(), "%f%c%f%c", &t, &comma, &b, &tail) != 3 || comma != ',') {
    return false;
  }
  // %f also reads "nan" and "inf". Asking for what is wanted and negating it turns down a NaN, for
  // which every comparison is false; the upper bound stops an infinity.
  if (!(t >= 0.0f && b >= 0.0f && t < 100000.0f && b < 100000.0f)) return false;
  top = t;
  bottom = b;
  return true;
}

// The parser keeps references to the fields of values, so values must outlive the parsing. Flags
// that are not given leave their fields alone, which is how defaults set by the caller beforehand
// survive.
void AddFlags(CLI::App& cli, CommandLine& values) {
  cli.set_version_flag("--version", SLIMELINE_VERSION, "Print the game's version and exit");
  cli.add_flag("--headless", values.headless, "Run without a window at a fixed frame time");
  // The option belongs to cli, so this pointer is good only as long as cli lives. After parsing,
  // its count() tells a given value from the default: an autoplay run without --seconds gets 300
  // seconds, not the field's 5.
  values.secondsOption =
      cli.add_option(
             "--seconds", values.seconds,
             "Game seconds to run headless (autoplay: the limit), above 0 and at most 86400")
          ->check([](const std::string& text) { return app::CheckSeconds(text, SECONDS_HIGHEST); });
  cli.add_flag("--autoplay", values.autoplay,
               "Press start and play the level, then print how it ended "
               "(level=N height=H coins=C stage=S result=...)");
  cli.add_option("--bot-skill", values.botSkill,
                 "How well --autoplay's bot plays, from 0 (late and wide of the mark) to 1 (its "
                 "best, the default)")
      ->check([](const std::string& text) { return app::CheckFraction(text); });
  // Checks only that the number fits. Whether the list has such a level is tested by the game's
  // main, once the list is loaded.
  cli.add_option("--level", values.level, "Play the level at this index of the level list")
      ->check(
          [](const std::string& text) { return app::CheckWholeNumber(text, 0, LEVEL_HIGHEST); });
  values.seedOption =
      cli.add_option("--seed", values.seed,
                     "Seed of the game's random numbers, for repeatable runs: 0 to 2^64 - 1")
          ->check([](const std::string& text) {
            return app::CheckWholeNumber(text, 0, std::numeric_limits<std::uint64_t>::max());
          });
  cli.add_option("--input-script", values.inputScript,
                 "Play this slimeline-input-script file as the player's hands (headless runs and "
                 "screenshots)");
  cli.add_option("--record", values.recordPath,
                 "Write the run's input, frame by frame with a hash of the game's state, to this "
                 "file (headless runs)");
  // excludes() looks the other flag up by name at once and throws if it is not there yet, so
  // --input-script must be added before this one, and --autoplay and --replay before --watch.
  cli.add_option("--replay", values.replayPath,
                 "Play a --record file back on its level and seed (headless, or in a window), "
                 "print its state line (and an autoplay run's result line), and exit 1 naming "
                 "the first frame where it no longer reproduces")
      ->excludes("--input-script");
  cli.add_flag("--watch", values.watch,
               "Reload a changed file of the content folder at once and start the level again "
               "(a broken one is shown on screen and the last good version plays on)")
      ->excludes("--autoplay", "--replay");
  cli.add_option("--audio-out", values.audioOut,
                 "Write what the run sounds like to this WAV file, mixed in memory at 44.1 kHz "
                 "stereo (headless runs and screenshots; needs no sound device)");
  cli.add_option("--content", values.session.content.explicitDir,
                 std::string(platform::CONTENT_FLAG_HELP));
  cli.add_option("--data-dir", values.session.dataDir,
                 "Folder for saved progress (default: $XDG_DATA_HOME/slimeline)");
  // The "!" makes --no-debug-keys store false in the same field. With neither name given, the
  // field keeps what the caller put in it.
  cli.add_flag("--debug-keys,!--no-debug-keys", values.session.debugKeys,
               "F2 fails the running level, F3 cuts the body, F4 wins the level (default: on in "
               "the sanitized development build only)");
  cli.add_flag("--fps", values.session.showFps,
               "Show the frames drawn in the last second in the bottom-right corner (the debug "
               "keys show it too)");
  values.sizeOption =
      cli.add_option("--size", values.size, "Window or screenshot size in pixels, WIDTHxHEIGHT")
          ->check([](const std::string& text) { return app::CheckSize(text, SIZE_HIGHEST); });
  cli.add_option("--safe-area", values.safeArea,
                 "Pixels kept clear at the top (a notch) and bottom (a home bar): TOP,BOTTOM")
      ->check([](const std::string& text) {
        // Thrown away: the check only needs to know whether the text parses. An empty string tells
        // CLI11 that it does.
        float top = 0.0f, bottom = 0.0f;
        return ParseSafeArea(text, top, bottom)
                   ? std::string()
                   : "expected TOP,BOTTOM in pixels, each 0 or more, e.g. 90,60";
      });
  cli.add_flag("--fullscreen", values.fullscreen, "Fill the desktop");
  cli.add_flag("--no-vsync", values.noVsync, "Do not wait for the display's refresh (to measure)");
  cli.add_option("--screenshot", values.screenshot,
                 "Render off-screen (no display needed) and write the last frame to this PNG");
  cli.add_option("--frames", values.frames, "Frames at 1/60 s to run before the screenshot")
      ->check(
          [](const std::string& text) { return app::CheckWholeNumber(text, 1, FRAMES_HIGHEST); });
  // The game's main matches these names again when it builds the demo; a name added only here
  // would show an empty scene.
  cli.add_option("--demo", values.demo, "Show a demo scene instead of the game: render, ui")
      ->check(CLI::IsMember({"render", "ui"}));
  // What each value is, in the words of the README's table, rather than its C++ type.
  static constexpr std::pair<const char*, const char*> VALUE_NAMES[] = {
      {"--seconds", "S"},       {"--bot-skill", "S"},        {"--level", "N"},
      {"--seed", "N"},          {"--input-script", "FILE"},  {"--record", "FILE"},
      {"--replay", "FILE"},     {"--audio-out", "FILE.wav"}, {"--content", "DIR"},
      {"--data-dir", "DIR"},    {"--size", "WxH"},           {"--safe-area", "TOP,BOTTOM"},
      {"--screenshot", "FILE"}, {"--frames", "N"},           {"--demo", "NAME"}};
  // get_option throws for a name that was never added, so renaming a flag without its row above
  // fails as soon as AddFlags runs.
  for (const auto& [flag, value] : VALUE_NAMES) cli.get_option(flag)->type_name(value);
}

std::vector<std::string> FlagNames(const CLI::App& cli) {
  std::vector<std::string> names;
  for (const CLI::Option* option : cli.get_options()) {
    // CLI11 stores long names without their dashes. One option can give several entries, as
    // --debug-keys does, and short names are left out.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// Builds the page as one string: a fixed head, one entry per option in the order added, and a
// fixed tail. Descriptions, names and value names pass through RoffText, while the font changes
// around them are real roff escapes and must not.
std::string ManPage(const CLI::App& cli, const std::string& version) {
  std::string page = fmt::format(
      ".TH SLIMELINE 6 \"\" \"{0} {1}\" \"Games\"\n"
      ".SH NAME\n{0} \\- a soft, stretchy slime on a curving road\n"
      ".SH SYNOPSIS\n.B {0}\n[\\fIOPTIONS\\fR]\n"
      ".SH DESCRIPTION\n{2}\n"
      "Drag to sway and stretch the slime; its height is its health.\n"
      ".SH OPTIONS\n",
      PROGRAM, version, RoffText(cli.get_description()));
  for (const CLI::Option* option : cli.get_options()) {
    std::string names;
    // Short names come before long ones, and the comma is added only once something precedes it,
    // so an option with just a long name starts cleanly.
    for (const std::string& name : option->get_snames()) {
      names += fmt::format("{}\\fB{}\\fR", names.empty() ? "" : ", ", RoffText("-" + name));
    }
    for (const std::string& name : option->get_lnames()) {
      names += fmt::format("{}\\fB{}\\fR", names.empty() ? "" : ", ", RoffText("--" + name));
    }
    const std::string type = option->get_type_name();
    // A flag that takes no value has type size 0 and gets no value name. --level, whose value is
    // named N, becomes "\fB\-\-level\fR \fIN\fR".
    if (!type.empty() && option->get_type_size() != 0) {
      names += fmt::format(" \\fI{}\\fR", RoffText(type));
    }
    // .TP takes the next line as the entry's tag and the text after it as the indented body, so
    // the names must stay on one line.
    page += fmt::format(".TP\n{}\n{}\n", names, RoffText(option->get_description()));
  }
  // Written by hand, not drawn from the options, so a change to where progress is saved must be
  // made here too. The text is a format string: a literal brace in it would have to be doubled.
  page += fmt::format(
      ".SH FILES\n.TP\n\\fI$XDG_DATA_HOME/slimeline/prefs.json\\fR\n"
      "Saved progress (default \\fI~/.local/share/slimeline/prefs.json\\fR).\n");
  return page;
}

}  // namespace app
