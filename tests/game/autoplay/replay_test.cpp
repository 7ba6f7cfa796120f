// A recorded run plays back to the same end, frame for frame; a replay that goes another way says
// at which frame it first did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_recording.h"
#include "game/autoplay/run_state.h"
#include "game/core/level_manager.h"
#include "game/game_session.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/input/input_recording.h"
#include "platform/input/input_script_file.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

const std::string SOURCE = SLIMELINE_SOURCE_DIR;
constexpr std::uint64_t SEED = 77;

// The seed is reset before the session opens, so random draws made while loading come from it too.
// The result is null when the content does not load, and callers have to check that before using
// the scene.
std::unique_ptr<GameSession> OpenLevel(int level, std::uint64_t seed) {
  platform::Random::Default().Reset(seed);
  std::unique_ptr<GameSession> session =
      GameSession::Open({.content = {.sourceDir = SOURCE + "/content"}, .keepPrefsInMemory = true});
  if (session) Found(LevelManager::Default(), "the level manager").SelectLevel(level, false);
  return session;
}

// What one recorded run leaves behind to compare a replay with: the result line, the hash of the
// final state, and the recording as read back from its file.
struct RecordedRun {
  std::string summary;
  std::uint64_t state = 0;
  platform::InputRecording recording;
};

// Plays level 1 with its careful script, recording it the way --record does.
RecordedRun RecordCarefulLevel1(const std::string& path) {
  std::unique_ptr<GameSession> session = OpenLevel(0, SEED);
  EXPECT_TRUE(session) << "the game's content does not load";
  if (!session) return {};
  platform::Scene& scene = session->GetScene();
  std::string error;
  auto script = platform::LoadInputScript(SOURCE + "/docs/scripts/careful_level1.json", error);
  EXPECT_TRUE(script) << error;
  if (!script) return {};
  // The scripted hands go into the scene's own input, and keepSceneInput below leaves them in
  // charge instead of the bot.
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(*script)));
  AutoplayDesc desc{.keepSceneInput = true};
  RunRecorder recorder;
  EXPECT_TRUE(recorder.Open(
      path, {.level = 0, .seed = SEED, .seconds = desc.seconds, .driver = DRIVER_AUTOPLAY}, error))
      << error;
  // The hook runs between frames, so it does not see the last one. The extra AfterFrame call once
  // RunAutoplay returns records that frame.
  desc.betweenFrames = [&] { recorder.AfterFrame(scene, desc.frameSeconds); };
  const AutoplayReport report = RunAutoplay(scene, desc);
  recorder.AfterFrame(scene, desc.frameSeconds);
  // The recorder is closed before the file is read back, so the recording compared later has been
  // through the file format as well.
  EXPECT_TRUE(recorder.Close());
  auto recording = platform::ReadInputRecording(path, error);
  EXPECT_TRUE(recording) << error;
  return {report.SummaryLine(), RunStateHash(scene),
          recording ? *recording : platform::InputRecording{}};
}

// Opens a fresh session from the recording's own header, so a changed seed there takes effect
// here. A header without a level or seed falls back to level 0 and SEED. If the content does not
// load, the report comes back empty and fails the caller's checks too.
ReplayReport Replay(const platform::InputRecording& recording) {
  std::unique_ptr<GameSession> session =
      OpenLevel(recording.header.level.value_or(0), recording.header.seed.value_or(SEED));
  EXPECT_TRUE(session) << "the game's content does not load";
  if (!session) return {};
  return ReplayRun(session->GetScene(), recording);
}

class ReplayOfARecordedRun : public testing::Test {
 protected:
  // The level is played once per suite and the result shared by its tests, which must not modify
  // it. The process id in the file name keeps test processes running side by side from overwriting
  // each other's recording, and the file can go once it has been read into memory.
  static void SetUpTestSuite() {
    const std::string path =
        (fs::temp_directory_path() / ("slimeline-replay-" + std::to_string(::getpid()) + ".rec"))
            .string();
    run = std::make_unique<RecordedRun>(RecordCarefulLevel1(path));
    fs::remove(path);
  }
  static void TearDownTestSuite() { run.reset(); }
  static inline std::unique_ptr<RecordedRun> run;
};

TEST_F(ReplayOfARecordedRun, EndsWithTheSameResultAndStateAfterTheSameFrames) {
  ASSERT_GT(run->recording.frames.size(), 600u) << "the careful run is a whole level";
  const ReplayReport replay = Replay(run->recording);
  // The message is only evaluated when the expectation fails, which is when a divergence exists to
  // read it from.
  EXPECT_FALSE(replay.divergence) << replay.divergence->Message();
  ASSERT_TRUE(replay.run);
  EXPECT_EQ(replay.run->SummaryLine(), run->summary);
  EXPECT_EQ(StateLine(replay.finalState), StateLine(run->state));
  EXPECT_EQ(replay.frames, static_cast<long>(run->recording.frames.size()));
  EXPECT_EQ(replay.checkedFrames, replay.frames) << "every frame's state is compared";
}

// A recording changed after the fact, and the first frame the replay should find.
struct Tampering {
  const char* name;
  // Gets the frame count of the unchanged recording, also for the cases that shorten or lengthen
  // it.
  std::function<void(platform::InputRecording&)> change;
  // Of the recording's frame count; 0: at or after the changed frame, exactly where play decides.
  std::function<long(long frames)> firstDivergentFrame;
};

class ATamperedReplay : public ReplayOfARecordedRun,
                        public testing::WithParamInterface<Tampering> {};

TEST_P(ATamperedReplay, NamesTheFirstFrameWhoseStateDiffers) {
  // Changes a copy, because the recorded run is shared with the suite's other cases.
  platform::InputRecording recording = run->recording;
  GetParam().change(recording);
  const ReplayReport replay = Replay(recording);
  ASSERT_TRUE(replay.divergence) << "the changed replay passed as reproducing";
  const long expected =
      GetParam().firstDivergentFrame(static_cast<long>(run->recording.frames.size()));
  if (expected > 0) {
    EXPECT_EQ(replay.divergence->frame, expected) << replay.divergence->Message();
  } else {
    // The hands moved at frame 400: nothing before it can differ.
    EXPECT_GE(replay.divergence->frame, 400) << replay.divergence->Message();
  }
  // The colon closes the number, so a message naming frame 2510 does not pass for frame 251.
  EXPECT_NE(replay.divergence->Message().find("diverged at frame " +
                                              std::to_string(replay.divergence->frame) + ":"),
            std::string::npos)
      << replay.divergence->Message();
}

// Frames are counted from 1 and the vector from 0, so flipping a bit in frames[250] shows at frame
// 251. With 700 recorded frames, cutting 30 leaves 670 and the replay diverges at 671, while
// adding 30 makes it diverge at 701, the first frame past the real end. Another seed shows from
// frame 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ATamperedReplay,
    testing::Values(
        Tampering{"AStateChanged", [](platform::InputRecording& r) { *r.frames[250].state ^= 1; },
                  [](long) { return 251L; }},
        Tampering{"TheHandsMovedElsewhere",
                  [](platform::InputRecording& r) {
                    // Index 399 is frame 400. The pointer goes back to its default from there on
                    // while the recorded states stay, so the replay differs as soon as play
                    // depends on the hands.
                    for (std::size_t i = 399; i < r.frames.size(); ++i) {
                      r.frames[i].input.pointer = platform::PointerState{};
                    }
                  },
                  [](long) { return 0L; }},
        // The replay plays on where the recording stops.
        Tampering{"TheRecordingCutShort",
                  [](platform::InputRecording& r) { r.frames.resize(r.frames.size() - 30); },
                  [](long frames) { return frames - 30 + 1; }},
        // The run is over where the recording goes on.
        Tampering{"TheRecordingRunsLonger",
                  [](platform::InputRecording& r) {
                    // The added frames repeat the last input and state, so they stand for a run
                    // that should still be going on.
                    for (int i = 0; i < 30; ++i) r.frames.push_back(r.frames.back());
                  },
                  [](long frames) { return frames + 1; }},
        Tampering{"AnotherSeed", [](platform::InputRecording& r) { r.header.seed = SEED + 1; },
                  [](long) { return 1L; }}),
    named_cases::CaseName{});

// Each shipped level's stored replay (scripts/make_replays.sh, `make replays`) still plays its
// careful run frame for frame. A change of play that is meant fails here: record them again.
struct StoredReplay {
  const char* name;
  const char* file;
};

class AStoredReplay : public testing::TestWithParam<StoredReplay> {};

// Level and seed come from the stored file's header by way of Replay. Comparing the checked frames
// with the file's frame count keeps a replay that stops early, or skips states, from passing.
TEST_P(AStoredReplay, Reproduces) {
  const std::string path = SOURCE + "/tests/data/replays/" + GetParam().file;
  std::string error;
  const auto recording = platform::ReadInputRecording(path, error);
  ASSERT_TRUE(recording) << error;
  const ReplayReport replay = Replay(*recording);
  EXPECT_FALSE(replay.divergence)
      << path << ": " << replay.divergence->Message()
      << "\nIf play was changed on purpose, record the replays again: make replays";
  EXPECT_EQ(replay.checkedFrames, static_cast<long>(recording->frames.size()));
  EXPECT_TRUE(replay.run) << path << ": not an autoplay recording (no result to compare)";
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, AStoredReplay,
    testing::Values(StoredReplay{"Level1", "level1.rec"}, StoredReplay{"Level2", "level2.rec"},
                    StoredReplay{"Level3", "level3.rec"}, StoredReplay{"Level4", "level4.rec"},
                    StoredReplay{"Level5", "level5.rec"}, StoredReplay{"Level6", "level6.rec"},
                    StoredReplay{"Level7", "level7.rec"}, StoredReplay{"Level8", "level8.rec"}),
    named_cases::CaseName{});

}  // namespace
}  // namespace game
