/*
 * Parses input scripts written as JSON and checks that a good one plays like the same script built
 * in code, and that a bad one gives no script but a message that says where the fault is. The good
 * case compares the frames the two scripts play, not the scripts themselves. The bad ones come
 * from two tables: texts handed to ParseInputScript along with a file name for the message, and
 * paths handed to LoadInputScript.
 */
#include "platform/input/input_script_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
using namespace std::string_literals;

// Plays a script without a scene by asking it for frames 1/60 s apart, the first at 1/60 s and not
// at 0. The script is taken by value because playing it moves it on. Both scripts of a comparison
// get the same summed times, so rounding cannot set them apart.
std::vector<InputFrame> Play(InputScript script, int frames) {
  std::vector<InputFrame> seen;
  double time = 0.0;
  for (int i = 0; i < frames; ++i) {
    time += 1.0 / 60.0;
    seen.push_back(script.FrameAt(time));
  }
  return seen;
}

TEST(InputScriptFile, PlaysLikeTheSameScriptWrittenInCode) {
  // The down and the move share the time 0.8, so their order in the array matters: the move must
  // start from the point just pressed.
  const std::string text = R"({"format": "slimeline-input-script", "version": 1, "actions": [
    {"at": 0.1, "drag": {"from": [270, 800], "to": [270, 500], "seconds": 0.25}},
    {"at": 0.5, "tap": [100, 200]},
    {"at": 0.6, "press": "Space", "hold": 0.1},
    {"at": 0.8, "down": [10, 20]},
    {"at": 0.8, "move": [30, 40], "seconds": 0.1},
    {"at": 1.0, "up": true},
    {"at": 1.1, "keyDown": "Left"},
    {"at": 1.2, "keyUp": "Left"}]})";
  std::string error;
  auto loaded = ParseInputScript(text, "drag.json", error);
  ASSERT_TRUE(loaded) << error;

  InputScript code;
  // Has to match the JSON above action for action; a change to one needs the same change in the
  // other.
  code.Drag(0.1, {270, 800}, {270, 500}, 0.25)
      .Tap(0.5, {100, 200})
      .Press(0.6, Key::Space, 0.1)
      .Down(0.8, {10, 20})
      .MoveTo(0.8, {30, 40}, 0.1)
      .Up(1.0)
      .KeyDown(1.1, Key::Left)
      .KeyUp(1.2, Key::Left);
  // 90 frames are 1.5 s, past the last action at 1.2 s, so the whole script is compared.
  EXPECT_EQ(Play(std::move(*loaded), 90), Play(std::move(code), 90));
}

struct BadScript {
  const char* name;
  // A std::string rather than a char pointer, since one case holds a NUL byte that must not end
  // the text.
  std::string
      actions;  // the body of the "actions" array, or a whole document if it starts with '!'
  std::string expected;
};

class InputScriptFileErrors : public testing::TestWithParam<BadScript> {};

TEST_P(InputScriptFileErrors, NameTheFieldAndWhatWasExpected) {
  const std::string body = GetParam().actions;
  const std::string text =
      body[0] == '!'
          ? body.substr(1)
          : R"({"format":"slimeline-input-script","version":1,"actions":[)" + body + "]}";
  std::string error;
  EXPECT_FALSE(ParseInputScript(text, "level3.json", error));
  // Searching backwards from position 0 can match just at the start, so this checks that the
  // message begins with the file name.
  EXPECT_EQ(error.rfind("level3.json:", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The large numbers are chosen for where they break. 4294967297 is 2^32 + 1 and
// 18446744073709551617 is 2^64 + 1; both would turn into a valid version 1 if cut to 32 or 64
// bits. 1e400 overflows a double and fails as a syntax error with its line, while 1e300 parses and
// is refused by the range check with its field. In PointFarOffAnyScreen both ends fit a float, but
// their distance of 6e38 does not. The NUL case follows a complete script, so a parser that
// stopped at the NUL would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptFileErrors,
    testing::Values(
        BadScript{"NotJson", "!{\"format\":", "not valid JSON"},
        BadScript{"OtherFormat", R"(!{"format":"slimeline-input","version":1,"actions":[]})",
                  "/format: expected \"slimeline-input-script\""},
        BadScript{"OtherVersion",
                  R"(!{"format":"slimeline-input-script","version":3,"actions":[]})",
                  "/version: expected 1, got 3"},
        BadScript{"NoActions", R"(!{"format":"slimeline-input-script","version":1})",
                  "/actions: missing"},
        BadScript{"NoTime", R"({"tap": [1, 2]})", "/actions/0/at: missing"},
        BadScript{"NegativeTime", R"({"at": -1, "tap": [1, 2]})",
                  "/actions/0/at: expected seconds"},
        BadScript{"NoKind", R"({"at": 1})", "/actions/0: expected one of down, move"},
        BadScript{"TwoKinds", R"({"at": 1, "tap": [1, 2], "up": true})",
                  "/actions/0: has both \"up\" and \"tap\""},
        BadScript{"BadPoint", R"({"at": 1, "tap": [1, 2]}, {"at": 2, "down": [1]})",
                  "/actions/1/down: expected a point [x, y]"},
        BadScript{"DragWithoutTo", R"({"at": 1, "drag": {"from": [1, 2], "seconds": 1}})",
                  "/actions/0/drag/to: missing"},
        BadScript{"UnknownKey", R"({"at": 1, "press": "Tab"})",
                  "/actions/0/press: expected a key name"},
        BadScript{"StrayField", R"({"at": 1, "tap": [1, 2], "hold": 2})",
                  "/actions/0/hold: not a field of this action"},
        // A number too large for a double is a parse failure with its line, not
        // an abort.
        BadScript{"TimeTooLargeForADouble", "{\"at\": 1,\n\"tap\": [1, 2]},\n{\"at\": 1e400}",
                  "level3.json:3: not valid JSON: number overflow parsing '1e400'"},
        BadScript{"PointTooLargeForADouble", R"({"at": 1, "tap": [-1e400, 2]})",
                  "level3.json:1: not valid JSON: number overflow"},
        BadScript{"NulByteAfterTheScript",
                  "!{\"format\":\"slimeline-input-script\",\"version\":1,\n"
                  "\"actions\":[]}\n\0 [[["s,
                  "level3.json:3: not valid JSON: the text holds a NUL byte"},
        BadScript{"SyntaxErrorHasItsLine", "{\"at\": 1,\n\"tap\": [1, 2]]",
                  "level3.json:2: not valid JSON: "},
        BadScript{"VersionBeyond64Bits",
                  R"(!{"format":"slimeline-input-script","version":18446744073709551617,
                                   "actions":[]})",
                  "/version: expected 1"},
        BadScript{"VersionWrappingToOne",
                  R"(!{"format":"slimeline-input-script","version":4294967297,
                                   "actions":[]})",
                  "/version: expected 1, got 4294967297"},
        BadScript{"TimeBeyondAnyRun", R"({"at": 1e300, "tap": [1, 2]})",
                  "/actions/0/at: expected seconds, a number from 0 to 1000000"},
        BadScript{"HoldBeyondAnyRun", R"({"at": 1, "press": "Left", "hold": 1e300})",
                  "/actions/0/hold: expected seconds, a number from 0 to 1000000"},
        BadScript{"DragSecondsNotANumber",
                  R"({"at": 1, "drag": {"from": [1, 2], "to": [3, 4], "seconds": "1"}})",
                  "/actions/0/drag/seconds: expected seconds"},
        BadScript{"PointBeyondAFloat", R"({"at": 1, "tap": [1e300, 2]})",
                  "/actions/0/tap: expected a point [x, y] in pixels"},
        BadScript{"PointFarOffAnyScreen",
                  R"({"at": 1, "drag": {"from": [-3e38, 0], "to": [3e38, 0],
                                  "seconds": 1}})",
                  "/actions/0/drag/from: expected a point [x, y] in pixels, each "
                  "from -1000000 to 1000000"},
        BadScript{"KeyAList", R"({"at": 1, "press": [["Space"]]})", "got […]"},
        BadScript{"VersionAList",
                  R"(!{"format":"slimeline-input-script","version":[[1]],"actions":[]})",
                  "level3.json: /version: expected 1, got […]"},
        BadScript{"VersionNestedTooDeep",
                  "!{\"format\":\"slimeline-input-script\",\"version\":" +
                      std::string(100000, '[') + std::string(100000, ']') + ",\"actions\":[]}",
                  "level3.json:1: /version/0/0/"},
        BadScript{
            "ActionNestedTooDeep",
            "{\"at\": 1,\n\"tap\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
            "level3.json:2: /actions/0/tap/0/0/"},
        BadScript{"TooDeepSaysWhy", "[" + std::string(300, '[') + "]",
                  "/0/0/0/0: arrays and objects nest deeper than 256 levels"}),
    named_cases::CaseName{});

// One path that cannot be loaded. The expected text begins with that path, so the two must be
// spelled alike.
struct FileCase {
  const char* name;
  std::string path;
  std::string error;  // the start of the message
};

class InputScriptFileProblems : public testing::TestWithParam<FileCase> {};

TEST_P(InputScriptFileProblems, AreErrorsNamingTheFile) {
  std::string error;
  EXPECT_FALSE(LoadInputScript(GetParam().path, error));
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// A folder that exists wherever the tests run, for the case where the path is found but is not a
// file.
const std::string TEMP = std::filesystem::temp_directory_path().string();

// The two cases must give different messages, so that someone who passed a folder is not told that
// the file cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Files, InputScriptFileProblems,
    testing::Values(FileCase{"Missing", "/nonexistent/slimeline/script.json",
                             "/nonexistent/slimeline/script.json: cannot read the input script"},
                    FileCase{"Folder", TEMP,
                             TEMP + ": is a folder, expected an input script file"}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
