// The music and effects switches through the real scene, clock and pointer: the game's own start
// and in-run screens over the game's runner on a straight road, tapped as a player would.
#include "game/ui/sound_toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/audio/sound_settings.h"
#include "game/core/ui_manager.h"
#include "game/game_session.h"
#include "platform/audio/audio_system.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/obstacles/road_level.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;
using platform::AudioOutput;
using State = UIManager::State;

// "Start" in these paths is the name that scene.json below gives the start screen's template
// instance. The restart tests use the same paths in the game's own content, so renaming an object
// in either place breaks the lookups.
constexpr std::string_view MUSIC_TOGGLE = "Screens/Start/Safe/MusicToggle";
constexpr std::string_view EFFECTS_TOGGLE = "Screens/Start/Safe/EffectsToggle";

// Ties a switch's object to the output it mutes and the preference it writes, so that one test
// body can serve both switches and check all three sides of each.
struct Switch {
  std::string_view path;
  AudioOutput output;
  std::string_view key;
};
constexpr Switch MUSIC{MUSIC_TOGGLE, AudioOutput::Music, MUSIC_ON_KEY};
constexpr Switch EFFECTS{EFFECTS_TOGGLE, AudioOutput::Effects, SOUND_ON_KEY};

// Replaces the scene's input source with a script holding one tap, due 0.01 s after the current
// clock time. Nothing is pressed until the caller runs frames past that moment, and any script set
// earlier is dropped.
void Tap(platform::Scene& scene, platform::Vec2 at) {
  platform::InputScript script;
  script.Tap(scene.GetClock().TimeAsDouble() + 0.01, at);
  scene.System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
}

platform::Object& Find(platform::Scene& scene, std::string_view path) {
  return Found(scene.Find(path), "object " + std::string(path) + " in the scene");
}

SoundToggle& ToggleAt(platform::Scene& scene, std::string_view path) {
  return Found(Find(scene, path).GetComponent<SoundToggle>(),
               "SoundToggle on " + std::string(path));
}

// Taken from the live rectangle instead of a fixed pixel, so taps keep hitting the switch when the
// layout or the screen size changes.
platform::Vec2 Centre(platform::Scene& scene, std::string_view path) {
  return Found(Find(scene, path).GetComponent<platform::RectTransform>(),
               "RectTransform on " + std::string(path))
      .ScreenPosition();
}

// The constructor only writes the content files; Load must succeed before anything that goes
// through Scene() is used. Stored() is the exception: a test may fill the preferences first, so
// that Load finds them.
class StartScreenSwitches {
 public:
  StartScreenSwitches() {
    for (const char* file : {"start.json", "process.json", "coin_icon.json"}) {
      _level.game.Write(std::string("templates/screens/") + file,
                        test::ShippedScreenTemplate(file));
    }
    _level.game.Write(
        "scene.json",
        test::ScreensScene(
            {.start = R"({"template": "templates/screens/start", "name": "Start"})",
             .process = R"({"template": "templates/screens/process", "name": "Process"})"}));
  }

  // Loads the scene over the stored preferences and applies them, as the game's session does.
  bool Load() {
    if (!_level.Load()) return false;
    // Needs the loaded scene, and comes before the two frames so that they already run with the
    // stored choice applied.
    ApplySoundSettings(Scene());
    _level.Steps(2);
    return true;
  }

  platform::Scene& Scene() { return _level.Scene(); }
  platform::PrefsStore& Stored() { return _level.game.prefs; }
  float Volume(AudioOutput output) {
    return Scene().System<platform::AudioSystem>().OutputVolume(output);
  }
  SoundToggle& Toggle(const Switch& which) { return ToggleAt(Scene(), which.path); }
  bool OffMarkShown(const Switch& which) {
    return Found(Find(Scene(), std::string(which.path) + "/Off").GetComponent<platform::Image>(),
                 "Image on the off mark")
        .IsActiveAndEnabled();
  }
  float IconAlpha(const Switch& which) {
    return Found(Find(Scene(), std::string(which.path) + "/Icon").GetComponent<platform::Image>(),
                 "Image on the icon")
        .GetColor()
        .a;
  }
  // The tap is due slightly ahead of the clock, so the frames here must run before the caller
  // checks its effect.
  void TapOn(const Switch& which) {
    Tap(Scene(), Centre(Scene(), which.path));
    _level.Steps(3);
  }
  void Steps(int count) { _level.Steps(count); }
  State UiState() { return Found(UIManager::Default(), "UIManager").CurentState(); }
  bool RunnerMoves() { return _level.Runner().IsMoving(); }
  const std::string& Errors() const { return _level.game.errors; }

 private:
  test::RoadLevel _level;
};

// What a switch shows and what it set, checked together so that a failure names every part.
void ExpectSwitch(StartScreenSwitches& screen, const Switch& which, bool on) {
  // The checks below fail on the same lines for both switches; the trace adds the path that tells
  // them apart.
  SCOPED_TRACE(std::string(which.path));
  EXPECT_EQ(screen.Toggle(which).ShowsOn(), on);
  EXPECT_EQ(screen.OffMarkShown(which), !on);
  EXPECT_FLOAT_EQ(screen.IconAlpha(which), on ? 1.0f : SoundToggle::OFF_ICON_ALPHA);
  // The output's real volume is checked beside the picture, so a switch that only looks off still
  // fails. The two expected values are full volume and silence, with nothing between.
  EXPECT_FLOAT_EQ(screen.Volume(which.output), on ? 1.0f : 0.0f);
}

// Carries both switches, so that each run can also prove the one not tapped keeps its state.
struct TapCase {
  const char* name;
  Switch tapped;
  Switch other;
};

class SoundToggleTap : public testing::TestWithParam<TapCase> {};

TEST_P(SoundToggleTap, FlipsOnlyItsOwnOutputAndATapBackTurnsItOn) {
  const TapCase& c = GetParam();
  StartScreenSwitches screen;
  ASSERT_TRUE(screen.Load()) << screen.Errors();
  // Nothing is stored yet, so this also fixes the default: a missing key means on.
  ExpectSwitch(screen, c.tapped, true);

  screen.TapOn(c.tapped);
  ExpectSwitch(screen, c.tapped, false);
  // The fallback of -100 tells a stored 0 from a missing key. Had the tap written nothing, GetInt
  // would give -100 and the check would fail.
  EXPECT_EQ(screen.Stored().GetInt(c.tapped.key, -100), 0);
  ExpectSwitch(screen, c.other, true);
  EXPECT_FALSE(screen.Stored().HasKey(c.other.key)) << "the other switch is not written";

  screen.TapOn(c.tapped);
  ExpectSwitch(screen, c.tapped, true);
  // Switching back on stores 1; it does not remove the key to return to the default.
  EXPECT_EQ(screen.Stored().GetInt(c.tapped.key, -100), 1);
  ExpectSwitch(screen, c.other, true);
}

TEST_P(SoundToggleTap, DoesNotStartTheRun) {
  StartScreenSwitches screen;
  ASSERT_TRUE(screen.Load()) << screen.Errors();
  screen.TapOn(GetParam().tapped);
  // Sixty more frames give a run wrongly set off by the tap time to show, either in the UI state
  // or in the runner's movement.
  screen.Steps(60);
  EXPECT_EQ(screen.UiState(), State::Start);
  EXPECT_FALSE(screen.RunnerMoves());
}

INSTANTIATE_TEST_SUITE_P(Switches, SoundToggleTap,
                         testing::Values(TapCase{"Music", MUSIC, EFFECTS},
                                         TapCase{"Effects", EFFECTS, MUSIC}),
                         named_cases::CaseName{});

// Only 0 means off. The values 1, 7 and -1 all mean on, so the stored number is not compared with
// 1.
struct StoredCase {
  const char* name;
  int stored;
  bool on;
};

class SoundToggleStored : public testing::TestWithParam<StoredCase> {};

// The switches only read what is stored: an odd number stays as it was until the player taps.
TEST_P(SoundToggleStored, ShowsTheStoredChoiceAndKeepsIt) {
  const StoredCase& c = GetParam();
  StartScreenSwitches screen;
  // Stored before Load, because Load is where the settings are applied to the scene.
  screen.Stored().SetInt(MUSIC_ON_KEY, c.stored);
  screen.Stored().SetInt(SOUND_ON_KEY, c.stored);
  ASSERT_TRUE(screen.Load()) << screen.Errors();
  screen.Steps(10);
  for (const Switch& which : {MUSIC, EFFECTS}) {
    ExpectSwitch(screen, which, c.on);
    // Showing a choice must not tidy it up: after the frames above a stored 7 is still 7, not 1.
    EXPECT_EQ(screen.Stored().GetInt(which.key), c.stored);
  }
  // A tap flips what the switch shows.
  screen.TapOn(MUSIC);
  ExpectSwitch(screen, MUSIC, !c.on);
  // The tap writes a plain 0 or 1 from what was shown, whatever the old number. With 7 stored the
  // switch shows on, so the music key becomes 0 while the untouched effects key stays 7.
  EXPECT_EQ(screen.Stored().GetInt(MUSIC_ON_KEY), c.on ? 0 : 1);
  EXPECT_EQ(screen.Stored().GetInt(SOUND_ON_KEY), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundToggleStored,
                         testing::Values(StoredCase{"Off", 0, false}, StoredCase{"On", 1, true},
                                         StoredCase{"SevenCountsAsOn", 7, true},
                                         StoredCase{"MinusOneCountsAsOn", -1, true}),
                         named_cases::CaseName{});

// A press that begins on a switch but travels away is not a tap. The pointer goes down at the
// music switch's centre and moves 600 along y in 0.2 s.
TEST(SoundToggle, ADragThatStartsOnASwitchNeitherFlipsItNorStartsTheRun) {
  StartScreenSwitches screen;
  ASSERT_TRUE(screen.Load()) << screen.Errors();
  const platform::Vec2 from = Centre(screen.Scene(), MUSIC_TOGGLE);
  platform::InputScript script;
  script.Drag(screen.Scene().GetClock().TimeAsDouble() + 0.01, from, from + platform::Vec2(0, 600),
              0.2);
  screen.Scene().System<platform::Input>().SetSource(
      std::make_unique<platform::InputScript>(std::move(script)));
  screen.Steps(60);
  ExpectSwitch(screen, MUSIC, true);
  EXPECT_EQ(screen.UiState(), State::Start);
  EXPECT_FALSE(screen.RunnerMoves());
}

TEST(SoundToggle, ShowsAChoiceMadeWhileTheStartScreenWasAway) {
  StartScreenSwitches screen;
  ASSERT_TRUE(screen.Load()) << screen.Errors();
  Found(UIManager::Default(), "UIManager").SetCurentState(State::Process);
  screen.Steps(30);
  // The start screen has to be inactive before the setting changes. Otherwise its switch could
  // follow the change while visible, and the test would say nothing about catching up on return.
  ASSERT_FALSE(Find(screen.Scene(), "Screens/Start").ActiveSelf());
  // Changed through the settings function, not a tap, so the switch has to learn of it when its
  // screen comes back.
  SetSoundEnabled(screen.Scene(), AudioOutput::Effects, false);
  Found(UIManager::Default(), "UIManager").SetCurentState(State::Start);
  screen.Steps(2);
  ExpectSwitch(screen, EFFECTS, false);
  ExpectSwitch(screen, MUSIC, true);
}

// The game's own session, closed and opened again over the same data folder.
class SoundToggleRestart : public testing::Test {
 protected:
  // Each call uses the same data folder, which is how a second session finds what the first one
  // saved. The result may be null, so callers assert on it before use.
  std::unique_ptr<GameSession> Open() {
    auto session =
        GameSession::Open({.content = {.sourceDir = std::string(SLIMELINE_SOURCE_DIR) + "/content"},
                           .dataDir = _data.Outside() / "data"});
    // Sets a known screen size before any frame runs, so the switch's centre is worked out for
    // that size. The null check leaves a failed open to the caller's assertion.
    if (session) session->GetScene().System<platform::Canvas>().SetScreenSize({540.0f, 960.0f});
    return session;
  }
  static float Volume(GameSession& session, AudioOutput output) {
    return session.GetScene().System<platform::AudioSystem>().OutputVolume(output);
  }
  static void Frames(GameSession& session, int count) {
    for (int i = 0; i < count; ++i) session.GetScene().Frame(1.0 / 60.0);
  }

  // Belongs to the fixture, not to a session, so the folder outlives both sessions of a test.
  platform::test::TempContent _data;
};

TEST_F(SoundToggleRestart, MusicSwitchedOffStaysOffInTheNextSession) {
  {
    // Declared in an inner block so that this session is destroyed before the second one opens on
    // the same folder.
    std::unique_ptr<GameSession> first = Open();
    ASSERT_TRUE(first) << "the game's content does not load";
    Frames(*first, 10);
    Tap(first->GetScene(), Centre(first->GetScene(), MUSIC_TOGGLE));
    // Three frames of 1/60 s advance 0.05 s, past the tap due at 0.01 s.
    Frames(*first, 3);
    ASSERT_FALSE(ToggleAt(first->GetScene(), MUSIC_TOGGLE).ShowsOn());
  }
  std::unique_ptr<GameSession> second = Open();
  ASSERT_TRUE(second) << "the game's content does not load";
  // Applied as the session opens, before any frame or tap.
  EXPECT_FLOAT_EQ(Volume(*second, AudioOutput::Music), 0.0f);
  // The effects were never tapped, so they must come back at full volume; a restart that muted
  // everything would fail here.
  EXPECT_FLOAT_EQ(Volume(*second, AudioOutput::Effects), 1.0f);
  Frames(*second, 2);
  EXPECT_FALSE(ToggleAt(second->GetScene(), MUSIC_TOGGLE).ShowsOn());
  EXPECT_TRUE(ToggleAt(second->GetScene(), EFFECTS_TOGGLE).ShowsOn());
  EXPECT_FALSE(SoundEnabled(second->GetScene(), AudioOutput::Music));
}

}  // namespace
}  // namespace game
