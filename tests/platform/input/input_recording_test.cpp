/*
 * Records input to a text file with one JSON object per line, loads it and replays it into a fresh
 * scene, checking that the game sees the same frames at the same clock times. In the live run
 * scene.Frame comes first, then Record, and Close before the file is loaded; a probe component in
 * either scene notes what it saw, and the two sets of notes are compared. The other tests cover
 * the file format: exact round trips of frames and header, version 1 files, a torn last line, and
 * a table of broken files whose errors must name the line and the field.
 */
#include "platform/input/input_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input_script.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;
using namespace std::string_literals;

namespace fs = std::filesystem;

// Keeps the input and the clock time of every frame it is called in. Entry i of both lists belongs
// to the same frame, so two runs can be compared list by list.
class InputProbe final : public Component {
 public:
  std::vector<InputFrame> frames;
  std::vector<double> times;

 protected:
  void OnFrame() override {
    frames.push_back(GetScene().System<Input>().Frame());
    // Taken as a double, since a float would round away small differences between the live times
    // and the replayed ones.
    times.push_back(GetScene().GetClock().TimeAsDouble());
  }
};

// A folder of its own for each test, in this process only (other test runs may share /tmp).
class TempDir {
 public:
  // Must be made inside a running test, because GoogleTest has no current test info outside one.
  // The name of a parameterised test holds a slash, as in
  // "NameTheLineTheFieldAndWhatWasExpected/Empty"; it becomes an underscore so that the folder
  // stays a single level.
  TempDir() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    _path =
        fs::temp_directory_path() / ("slimeline-input-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(_path);
  }
  // Removes the folder with whatever the test wrote. The tests declare their TempDir first, so it
  // is destroyed last, after a recorder that may have had a file in it.
  ~TempDir() { fs::remove_all(_path); }
  // An empty name gives the folder itself with a slash at the end, which the test for missing
  // files relies on.
  std::string File(const std::string& name) const { return (_path / name).string(); }

 private:
  fs::path _path;
};

// Binary mode and a std::string write the bytes as they are, a NUL included. The stream is a
// temporary that closes at the end of the statement, so the file is complete when this returns.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(InputRecording, ReplayingARecordingGivesTheSameFramesAsTheRunItCameFrom) {
  TempDir dir;
  const std::string path = dir.File("run.jsonl");

  // The live run: uneven frame times, as a window gives them.
  std::vector<InputFrame> live;
  std::vector<double> liveTimes;
  {
    // The block ends the live scene and its recorder before the replay starts, so the two runs
    // share nothing but the file and the copied lists.
    Scene scene;
    InputScript script;
    // The key is held from 0.3 s to 0.5 s, inside the drag that lasts from 0.1 s to 0.6 s, so some
    // frames carry pointer and keys together.
    script.Drag(0.1, {100, 900}, {400, 300}, 0.5).Tap(0.8, {270, 480}).Press(0.3, Key::Right, 0.2);
    Input& input = scene.System<Input>();
    input.SetSource(std::make_unique<InputScript>(std::move(script)));
    auto& probe = scene.CreateObject("probe").AddComponent<InputProbe>();
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    const double steps[] = {1.0 / 60.0, 1.0 / 30.0, 0.0123456789, 1.0 / 144.0};
    // Each round of four steps is about 0.069 s, so 100 frames come to about 1.73 s, well past the
    // last action at 0.8 s.
    for (int i = 0; i < 100; ++i) {
      const double seconds = steps[i % 4];
      scene.Frame(seconds);
      // Recorded after scene.Frame, when Input holds the state that the probe has just seen.
      // Before the call it would still be the previous frame's.
      recorder.Record(seconds, input.Frame());
    }
    EXPECT_TRUE(recorder.Close());
    EXPECT_EQ(recorder.FrameCount(), 100);
    // Copied out because the probe belongs to the scene, which ends with this block.
    live = probe.frames;
    liveTimes = probe.times;
  }

  std::string error;
  const auto frames = LoadInputRecording(path, error);
  ASSERT_TRUE(frames) << error;
  ASSERT_EQ(frames->size(), 100u);

  Scene scene;
  auto& probe = scene.CreateObject("probe").AddComponent<InputProbe>();
  // The replayed clock adds up the recorded steps again, so a step that lost its last digits in
  // the text could shift the times that follow. That is why the lists are compared for exact
  // equality and not within a tolerance.
  EXPECT_EQ(ReplayInput(scene, *frames), 100);
  EXPECT_EQ(probe.frames, live);
  EXPECT_EQ(probe.times, liveTimes) << "the frame times come back bit for bit";
}

TEST(InputRecording, AFrameLineRoundTripsExactly) {
  RecordedFrame frame;
  frame.seconds = 1.0 / 60.0;
  // 0.1, -1/3 and 2.5e-7 have no exact binary form, so the line must carry enough digits to give
  // back the very same floats.
  frame.input.pointer = {.present = true,
                         .down = true,
                         .wentDown = true,
                         .wentUp = false,
                         .position = {0.1f, 1919.75f},
                         .delta = {-1.0f / 3.0f, 2.5e-7f}};
  // Held and released use different keys, so a reader that mixed up the two sets would be caught.
  frame.input.keys.held = KeyboardState::Bit(Key::Left) | KeyboardState::Bit(Key::F12);
  frame.input.keys.wentUp = KeyboardState::Bit(Key::Space);
  frame.input.stick = {-1.0f, 0.3f};
  std::string error;
  const auto parsed = ParseRecordedFrame(FormatRecordedFrame(frame), error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(*parsed, frame);
  // Fields at their default values are left out of the line, so an idle frame costs no more than
  // its time.
  EXPECT_EQ(FormatRecordedFrame(RecordedFrame{.seconds = 0.5}), R"({"dt":0.5})");
}

// The text is a std::string and not a char pointer because one case has a NUL byte in the middle,
// where a C string would end.
struct BadFile {
  const char* name;
  std::string text;
  std::string expected;  // in the message, after "file:"
};

class InputRecordingErrors : public testing::TestWithParam<BadFile> {};

TEST_P(InputRecordingErrors, NameTheLineTheFieldAndWhatWasExpected) {
  TempDir dir;
  const std::string path = dir.File("bad.jsonl");
  WriteFile(path, GetParam().text);
  std::string error;
  EXPECT_FALSE(LoadInputRecording(path, error));
  EXPECT_NE(error.find(path + ":"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Ends with a line break, so that frame lines can be appended straight to it.
const std::string HEADER = "{\"format\":\"slimeline-input\",\"version\":1}\n";

// Several cases sit just past a limit. 4294967297 is 2^32 + 1 and would turn into version 1 if cut
// to 32 bits. 1e400 is too large for a double and fails in the parser, while 1e300 parses but does
// not fit the float of a position. 100000 open brackets would exhaust the stack of a parser that
// recursed without a limit. The NUL case needs the s suffix on its literal: without it the string
// would end at the NUL and the rest of the file would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputRecordingErrors,
    testing::Values(
        BadFile{"Empty", "", ":1: the file is empty"},
        BadFile{"OtherFormat", "{\"format\":\"slimeline-level\",\"version\":1}\n",
                ":1: /format: expected \"slimeline-input\""},
        BadFile{"NewerVersion", "{\"format\":\"slimeline-input\",\"version\":3}\n",
                ":1: /version: expected 1 to 2, got 3"},
        BadFile{"HeaderLevelNegative",
                "{\"format\":\"slimeline-input\",\"version\":2,\"level\":-1}\n",
                ":1: /level: expected the level's index, a whole number of 0 or more, got -1"},
        BadFile{"HeaderSeedNotANumber",
                "{\"format\":\"slimeline-input\",\"version\":2,\"seed\":\"7\"}\n",
                ":1: /seed: expected a whole number from 0 to 2^64 - 1"},
        BadFile{"HeaderScreenEmpty",
                "{\"format\":\"slimeline-input\",\"version\":2,\"screen\":[0,960]}\n",
                ":1: /screen: expected a width and a height of 1 pixel or more"},
        BadFile{"HeaderUnknownField",
                "{\"format\":\"slimeline-input\",\"version\":2,\"levle\":1}\n",
                ":1: /levle: unknown field"},
        BadFile{"StickPastFullPush",
                "{\"format\":\"slimeline-input\",\"version\":2}\n"
                "{\"dt\":0.1,\"stick\":[0,1.5]}\n",
                ":2: /stick: expected each axis from -1 to 1"},
        BadFile{"StickNotAPair",
                "{\"format\":\"slimeline-input\",\"version\":2}\n"
                "{\"dt\":0.1,\"stick\":[0.5]}\n",
                ":2: /stick: expected an array of two numbers"},
        BadFile{"StateNotHex",
                "{\"format\":\"slimeline-input\",\"version\":2}\n"
                "{\"dt\":0.1,\"state\":\"00000000000000zz\"}\n",
                ":2: /state: expected the state hash as 16 lower-case hex digits, got "
                "\"00000000000000zz\""},
        BadFile{"StateTooShort",
                "{\"format\":\"slimeline-input\",\"version\":2}\n{\"dt\":0.1,\"state\":\"ab\"}\n",
                ":2: /state: expected the state hash as 16 lower-case hex digits"},
        BadFile{"NotJson", "{\"format\":\"slimeline-input\",\"version\":1}\nnonsense\n",
                ":2: expected one JSON object per line"},
        BadFile{"NegativeDt", "{\"format\":\"slimeline-input\",\"version\":1}\n{\"dt\":-1}\n",
                ":2: /dt: expected the frame's seconds"},
        BadFile{"BadPosition",
                "{\"format\":\"slimeline-input\",\"version\":1}\n{\"dt\":0.1}\n"
                "{\"dt\":0.1,\"pointer\":{\"position\":[1]}}\n",
                ":3: /pointer/position: expected an array of two numbers"},
        BadFile{"BadFlag",
                "{\"format\":\"slimeline-input\",\"version\":1}\n"
                "{\"dt\":0.1,\"pointer\":{\"down\":1}}\n",
                ":2: /pointer/down: expected true or false"},
        BadFile{"UnknownKey",
                "{\"format\":\"slimeline-input\",\"version\":1}\n"
                "{\"dt\":0.1,\"keys\":{\"held\":[\"Left\",\"Tab\"]}}\n",
                ":2: /keys/held/1: expected a key name"},
        BadFile{"UnknownField",
                "{\"format\":\"slimeline-input\",\"version\":1}\n{\"dt\":0.1,\"mouse\":{}}\n",
                ":2: /mouse: unknown field"},
        BadFile{"NulByteInAFrame",
                "{\"format\":\"slimeline-input\",\"version\":1}\n"
                "{\"dt\":0.1}\0{\"dt\":\n{\"dt\":0.1}\n"s,
                ":2: expected one JSON object per line, not valid JSON: the text holds a NUL "
                "byte"},
        BadFile{"DtTooLargeForADouble",
                "{\"format\":\"slimeline-input\",\"version\":1}\n{\"dt\":1e400}\n{\"dt\":0.1}\n",
                ":2: expected one JSON object per line, not valid JSON: number overflow parsing "
                "'1e400'"},
        BadFile{"HeaderVersionTooLargeForADouble",
                "{\"format\":\"slimeline-input\",\"version\":1e400}\n",
                ":1: expected the header {\"format\":\"slimeline-input\",\"version\":2}, not valid "
                "JSON: "
                "number overflow"},
        BadFile{"VersionWrappingToOne", "{\"format\":\"slimeline-input\",\"version\":4294967297}\n",
                ":1: /version: expected 1 to 2, got 4294967297"},
        BadFile{"PositionBeyondAFloat",
                "{\"format\":\"slimeline-input\",\"version\":1}\n"
                "{\"dt\":0.1,\"pointer\":{\"position\":[1e300,0]}}\n",
                ":2: /pointer/position: expected finite numbers"},
        BadFile{"HeaderNestedTooDeep",
                "{\"format\":\"slimeline-input\",\"version\":" + std::string(100000, '[') +
                    std::string(100000, ']') + "}\n",
                ":1: arrays and objects nest deeper than 256 levels"},
        BadFile{"FrameNestedTooDeep",
                "{\"format\":\"slimeline-input\",\"version\":1}\n{\"dt\":0.1,\"pointer\":" +
                    std::string(100000, '[') + std::string(100000, ']') + "}\n",
                ":2: /pointer/0/0/"}),
    named_cases::CaseName{});

TEST(InputRecording, TheHeaderAndTheStatesComeBackAsWritten) {
  TempDir dir;
  const std::string path = dir.File("run.jsonl");
  // The seed is 2^64 - 1, the largest 64-bit value. Passing it through a double on the way would
  // round it to 2^64, so this shows that it stays an integer.
  const RecordingHeader header{.level = 3,
                               .seed = 18446744073709551615ULL,
                               .seconds = 12.5,
                               .screen = Vec2(540, 960),
                               .driver = "frames"};
  InputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path, header, error)) << error;
  // This state has its top bit set and so does not fit a signed 64-bit integer. The next frame is
  // recorded without one and must come back as no state, which is different from a state of 0.
  recorder.Record(1.0 / 60.0, {}, 0xfedcba9876543210ULL);
  recorder.Record(1.0 / 60.0, {});
  ASSERT_TRUE(recorder.Close());
  const auto recording = ReadInputRecording(path, error);
  ASSERT_TRUE(recording) << error;
  EXPECT_EQ(recording->header, header);
  ASSERT_EQ(recording->frames.size(), 2u);
  EXPECT_EQ(recording->frames[0].state, 0xfedcba9876543210ULL);
  EXPECT_EQ(recording->frames[1].state, std::nullopt);
}

TEST(InputRecording, AVersion1FileStillReads) {
  TempDir dir;
  const std::string path = dir.File("old.jsonl");
  WriteFile(path, HEADER + "{\"dt\":0.1,\"keys\":{\"held\":[\"Left\"]}}\n");
  std::string error;
  const auto recording = ReadInputRecording(path, error);
  ASSERT_TRUE(recording) << error;
  // A version 1 header here holds no level, seed or screen, so what is read must equal a default
  // header.
  EXPECT_EQ(recording->header, RecordingHeader{});
  ASSERT_EQ(recording->frames.size(), 1u);
  EXPECT_TRUE(recording->frames[0].input.keys.Held(Key::Left));
}

TEST(InputRecording, ALastLineCutShortIsLeftOutWithAWarning) {
  TempDir dir;
  const std::string path = dir.File("torn.jsonl");
  // The last line stops in the middle of a key and has no line break, as when a run ends during a
  // write. A bad line that does end in a line break is an error instead, as the NotJson case above
  // shows.
  WriteFile(path, HEADER + "{\"dt\":0.1}\n{\"dt\":0.1,\"poin");
  // Has to exist before the load, or the warning would be missed.
  LogCapture log;
  std::string error;
  const auto frames = LoadInputRecording(path, error);
  ASSERT_TRUE(frames) << error;
  EXPECT_EQ(frames->size(), 1u);
  EXPECT_TRUE(log.Has("input.record_torn"));
}

TEST(InputRecording, AMissingFileOrFolderIsAnErrorNamingIt) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(LoadInputRecording(dir.File("none.jsonl"), error));
  EXPECT_NE(error.find("none.jsonl: cannot read"), std::string::npos) << error;
  // The empty name stands for the folder itself, which gets its own message rather than the one
  // for an unreadable file.
  EXPECT_FALSE(LoadInputRecording(dir.File(""), error));
  EXPECT_NE(error.find(": is a folder, expected an input recording file"), std::string::npos)
      << error;
  InputRecorder recorder;
  // Open does not create folders on the way to the file, and after the failure the recorder must
  // count as closed.
  EXPECT_FALSE(recorder.Open(dir.File("no/such/folder.jsonl"), error));
  EXPECT_NE(error.find("folder.jsonl: cannot write"), std::string::npos) << error;
  EXPECT_FALSE(recorder.IsOpen());
}

TEST(InputRecording, ReplayTakesOverFromAnAttachedSource) {
  Scene scene;
  InputScript script;
  // A tap at time 0 would put a press into the first frame if the script were still the source.
  // The recorded frame has no pointer input, so the comparison below would then fail.
  script.Tap(0.0, {1, 1});
  scene.System<Input>().SetSource(std::make_unique<InputScript>(std::move(script)));
  auto& probe = scene.CreateObject("probe").AddComponent<InputProbe>();
  RecordedFrame frame{.seconds = 0.02};
  // The key went down but is neither held nor released, so equality shows that the replay hands
  // over the stored frame as it is and does not work out its flags again.
  frame.input.keys.wentDown = KeyboardState::Bit(Key::R);
  ReplayInput(scene, {frame});
  ASSERT_EQ(probe.frames.size(), 1u);
  EXPECT_EQ(probe.frames[0], frame.input);
}

}  // namespace
}  // namespace platform
