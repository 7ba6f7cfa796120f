// The soak's own parts: its hands are repeatable by seed, its frame checks catch what they are
// for, and a short run and a short kill soak pass on a sound game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/core/game_data_main.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "game/runner/player.h"
#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"
#include "tools/soak/frame_checks.h"
#include "tools/soak/random_hands.h"
#include "tools/soak/saves_under_kill.h"
#include "tools/soak/soak_run.h"

namespace soak {
namespace {

using named_cases::PrintTo;

const platform::ContentSearch CONTENT{.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"};
constexpr platform::Vec2 SCREEN{540.0f, 960.0f};
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Preferences stay in memory, so a test run leaves no saved ones behind. Returns null when the
// session doesn't open; callers assert on the pointer before using it.
std::unique_ptr<game::GameSession> OpenGame() {
  auto session = game::GameSession::Open({.content = CONTENT, .keepPrefsInMemory = true});
  if (session) session->GetScene().System<platform::Canvas>().SetScreenSize(SCREEN);
  return session;
}

// The hands' frames while the scene stands still in its running state.
std::vector<platform::InputFrame> FramesOf(platform::Scene& scene, std::uint64_t seed) {
  // New hands are made on each call, so a sequence depends on the seed and the scene's state, not
  // on earlier calls. The 600 frames ask for ten seconds of hand time at 60 per second, but the
  // scene itself isn't stepped.
  RandomHands hands(scene, seed);
  std::vector<platform::InputFrame> frames;
  for (int frame = 0; frame < 600; ++frame) frames.push_back(hands.FrameAt(frame / 60.0));
  return frames;
}

TEST(RandomHands, TheSameSeedGivesTheSameHandsAndAnotherSeedOthers) {
  const auto session = OpenGame();
  ASSERT_TRUE(session);
  platform::Scene& scene = session->GetScene();
  // Running: past the start button, where the hands play freely.
  Found(game::UIManager::Default(), "the UI manager")
      .SetCurentState(game::UIManager::State::Process);
  // The three sequences can be compared because they are drawn from the same scene, which doesn't
  // move between the calls. A seed that was ignored would pass the first comparison and fail the
  // second.
  const auto first = FramesOf(scene, 7);
  EXPECT_EQ(first, FramesOf(scene, 7));
  EXPECT_NE(first, FramesOf(scene, 8));
}

TEST(RandomHands, PressStartThenStayOnTheScreen) {
  const auto session = OpenGame();
  ASSERT_TRUE(session);
  const auto frames = FramesOf(session->GetScene(), 11);
  // The start screen is up and nothing presses the button for them: they press it over and over.
  EXPECT_TRUE(frames[40].pointer.wentDown && frames[40].pointer.wentUp);
  for (const platform::InputFrame& frame : frames) {
    // The edges count as on the screen. A NaN coordinate fails too, since it compares false with
    // both bounds.
    EXPECT_TRUE(frame.pointer.position.x >= 0.0f && frame.pointer.position.x <= SCREEN.x);
    EXPECT_TRUE(frame.pointer.position.y >= 0.0f && frame.pointer.position.y <= SCREEN.y);
  }
}

// `breakIt` changes a running scene in one way, and `said` is the text that must then appear in
// the problem found.
struct BrokenFrame {
  std::string name;
  std::function<void(platform::Scene&)> breakIt;
  std::string said;  // part of the problem's line
};

class FrameChecks : public testing::TestWithParam<BrokenFrame> {};

// The scene runs a few frames before its limits are taken, and must pass the check once unbroken;
// otherwise a problem that was there from the start could be taken for the one the case causes.
// The limits are kept from before the break, so a case can't raise its own bound. A break must
// give exactly one problem, not a series of them.
TEST_P(FrameChecks, NameWhatBroke) {
  const auto session = OpenGame();
  ASSERT_TRUE(session);
  platform::Scene& scene = session->GetScene();
  for (int frame = 0; frame < 5; ++frame) scene.Frame(1.0 / 60.0);
  const FrameLimits limits = LimitsOf(scene);
  ASSERT_GT(limits.maxHeight, 0.0f);
  EXPECT_EQ(CheckFrame(scene, limits), std::vector<std::string>{}) << "before breaking it";
  GetParam().breakIt(scene);
  const std::vector<std::string> problems = CheckFrame(scene, limits);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(GetParam().said), std::string::npos) << problems[0];
}

// The object gets a parent so that the expected text, Holder/Broken, also shows that problems name
// the path through the hierarchy and not just the object.
platform::Transform& Broken(platform::Scene& scene) {
  return scene.CreateObject("Broken", &scene.CreateObject("Holder").GetTransform()).GetTransform();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameChecks,
    testing::Values(BrokenFrame{"NanPosition",
                                [](platform::Scene& s) {
                                  Broken(s).SetLocalPosition({0.0f, NOT_A_NUMBER, 0.0f});
                                },
                                "Holder/Broken: not finite"},
                    BrokenFrame{"InfiniteScale",
                                [](platform::Scene& s) {
                                  Broken(s).SetLocalScale({1.0f, INF, 1.0f});
                                },
                                "Holder/Broken: not finite"},
                    BrokenFrame{"NanRotation",
                                [](platform::Scene& s) {
                                  // One bad component out of four is enough to make the rotation
                                  // count as not finite.
                                  Broken(s).SetLocalRotation(
                                      platform::Quat(NOT_A_NUMBER, 0.0f, 0.0f, 0.0f));
                                },
                                "Holder/Broken: not finite"},
                    BrokenFrame{"WorldPositionOverflows",
                                [](platform::Scene& s) {
                                  // Both local values are finite, but their product of 1e60 is far
                                  // past the largest float, about 3.4e38, so the world position
                                  // becomes infinite. A check of local values alone would miss
                                  // this.
                                  platform::Transform& child = Broken(s);
                                  child.Parent()->SetLocalScale(platform::Vec3(1e30f));
                                  child.SetLocalPosition(platform::Vec3(1e30f));
                                },
                                "Holder/Broken: not finite"},
                    BrokenFrame{"BodyTallerThanTheTuningAllows",
                                [](platform::Scene&) {
                                  // nextafter gives the smallest float above the tuned maximum, so
                                  // the case fails if the check leaves even a little slack.
                                  game::Player::Default()->height =
                                      std::nextafter(game::GameDataMain::Default()->maxHeight, INF);
                                },
                                "outside 0"},
                    BrokenFrame{"BodyBelowNothing",
                                [](platform::Scene&) { game::Player::Default()->height = -0.01f; },
                                "outside 0"},
                    BrokenFrame{
                        "BodyHeightNan",
                        [](platform::Scene&) { game::Player::Default()->height = NOT_A_NUMBER; },
                        "outside 0"},
                    BrokenFrame{"ObjectsPileUp",
                                [](platform::Scene& s) {
                                  // The count is taken once, before the loop. Read again on each
                                  // pass it would grow along with `i`, and the loop would not end.
                                  // A scene of 50 objects gets 200 more.
                                  for (std::size_t i = 0, n = s.ObjectCount() * 4; i < n; ++i) {
                                    s.CreateObject("Pile");
                                  }
                                },
                                "objects, more than the bound"}),
    named_cases::CaseName{});

// The first run is the yardstick: it has to end by itself within the 60 seconds, and playing the
// same description again must reach the same height. The other seed's different height holds for
// this pair of seeds; two seeds could end at the same height by chance, so a change to the game's
// tuning may call for another one.
TEST(SoakRun, PlaysALevelToItsEndCleanlyAndTheSeedMatters) {
  const SoakRunDesc first{.content = CONTENT, .level = 0, .seed = 1, .seconds = 60.0};
  const SoakRunResult run = PlaySoakRun(first);
  EXPECT_EQ(run.problems, std::vector<std::string>{});
  EXPECT_NE(run.report.result, "timeout");
  EXPECT_GT(run.frames, 60);
  EXPECT_EQ(PlaySoakRun(first).report.height, run.report.height);
  SoakRunDesc second = first;
  second.seed = 3;
  EXPECT_NE(PlaySoakRun(second).report.height, run.report.height);
}

TEST(SoakRun, ALevelPastTheListIsAProblemNamingIt) {
  const SoakRunResult run = PlaySoakRun({.content = CONTENT, .level = 99, .seed = 1});
  ASSERT_EQ(run.problems.size(), 1u);
  EXPECT_EQ(run.problems[0], "no level 99 in the level list");
  // The line carries the level and seed as command-line options, so a failed run can be repeated
  // from its output.
  EXPECT_NE(run.Line({.level = 99, .seed = 1}).find("--level 99 --seed 1"), std::string::npos);
}

TEST(SavesUnderKill, EveryKillLeavesTheOldOrTheNewFile) {
  char pattern[] = "/tmp/slimeline-soak-test-XXXXXX";
  // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable array
  // and not a pointer to a literal.
  const std::filesystem::path folder = ::mkdtemp(pattern);
  const KilledSavesResult result = SaveUnderKills({.folder = folder, .saves = 15, .seed = 5});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(result.problems, std::vector<std::string>{});
  EXPECT_GE(result.saves, 15);
  // If no kill had landed, the empty problem list above would say nothing about saves that were
  // cut short.
  EXPECT_GT(result.kills, 0);
}

}  // namespace
}  // namespace soak
