/*
 * Checks how a window's place and size are restored, read and remembered. PlaceWindow combines the
 * saved values, a given size, a fallback and the displays into a placement; ReadSavedWindow takes
 * the saved values from Prefs and drops broken ones; WindowPlacementMemory watches the window and
 * writes changes back once it has settled or on quitting. The memory tests pass their own times,
 * so nothing here waits for a real clock.
 */
#include "platform/app/window_placement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_store.h"
#include "tests/support/named_cases.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;
using test::TempFolder;

// A laptop's screen (less its panel) with a second monitor to its right.
const std::vector<WindowRect> TWO_DISPLAYS = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
// The same first display with the second one gone, so x = 2100 now lies beyond its right edge at
// 1920.
const std::vector<WindowRect> LAPTOP_ONLY = {{0, 0, 1920, 1040}};
// The second monitor to the left: its coordinates are negative.
const std::vector<WindowRect> MONITOR_ON_THE_LEFT = {{0, 0, 1920, 1040}, {-1280, 0, 1280, 1024}};
const std::vector<WindowRect> NO_DISPLAYS;
constexpr WindowSize ASKED{540, 960};

// An empty given means no size was asked for, and an empty expected.at means the window is
// centred. The display lists are shared by pointer, so they have to outlive the cases.
struct RestoreCase {
  const char* name;
  SavedWindow saved;
  std::optional<WindowSize> given;
  const std::vector<WindowRect>* displays;
  WindowPlacement expected;
};

class RestoreWindow : public testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreWindow, OpensWhereThePlayerWouldExpect) {
  const RestoreCase& c = GetParam();
  const WindowPlacement placed =
      PlaceWindow({.saved = c.saved, .given = c.given, .fallback = ASKED, .displays = *c.displays});
  EXPECT_EQ(placed.size.width, c.expected.size.width);
  EXPECT_EQ(placed.size.height, c.expected.size.height);
  // Stops here on a mismatch, because the block below reads both optionals once placed.at is set.
  ASSERT_EQ(placed.at.has_value(), c.expected.at.has_value()) << "centred or not";
  if (placed.at) {
    EXPECT_EQ(placed.at->x, c.expected.at->x);
    EXPECT_EQ(placed.at->y, c.expected.at->y);
    // The size is held twice when there is a position, and the two copies must agree.
    EXPECT_EQ(placed.at->width, c.expected.size.width);
    EXPECT_EQ(placed.at->height, c.expected.size.height);
  }
}

// Some cases by their numbers. At x = 1900 just 20 columns of a 1920 wide screen are covered, too
// few to grab, so the window is centred. 3000x2000 at (2000, 10) belongs to the second display and
// is cut to 1280x1024 at its corner (1920, 0); without a position the first display's 1920x1040 is
// the limit. A saved width of 700 alone takes its height, 960, from the fallback. A given 100x4000
// is neither raised nor cut, unlike a saved size.
INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, RestoreWindow,
    testing::Values(
        RestoreCase{"NothingSaved", {}, {}, &TWO_DISPLAYS, {.size = ASKED}},
        RestoreCase{"OnTheFirstDisplay",
                    {100, 80, 600, 900},
                    {},
                    &TWO_DISPLAYS,
                    {.at = WindowRect{100, 80, 600, 900}, .size = {600, 900}}},
        RestoreCase{"OnTheSecondDisplay",
                    {2100, 50, 600, 900},
                    {},
                    &TWO_DISPLAYS,
                    {.at = WindowRect{2100, 50, 600, 900}, .size = {600, 900}}},
        RestoreCase{"LeftOfThePrimaryDisplay",
                    {-700, 50, 600, 900},
                    {},
                    &MONITOR_ON_THE_LEFT,
                    {.at = WindowRect{-700, 50, 600, 900}, .size = {600, 900}}},
        RestoreCase{"OnAMonitorUnpluggedSince",
                    {2100, 50, 600, 900},
                    {},
                    &LAPTOP_ONLY,
                    {.size = {600, 900}}},
        RestoreCase{"AStripTooThinToGrabOnADisplay",
                    {1900, 50, 600, 900},
                    {},
                    &LAPTOP_ONLY,
                    {.size = {600, 900}}},
        RestoreCase{"TooBigForItsDisplay",
                    {2000, 10, 3000, 2000},
                    {},
                    &TWO_DISPLAYS,
                    {.at = WindowRect{1920, 0, 1280, 1024}, .size = {1280, 1024}}},
        RestoreCase{
            "TooBigAndCentred", {{}, {}, 3000, 2000}, {}, &TWO_DISPLAYS, {.size = {1920, 1040}}},
        RestoreCase{"TooSmall",
                    {100, 80, 20, 10},
                    {},
                    &TWO_DISPLAYS,
                    {.at = WindowRect{100, 80, WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT},
                     .size = {WINDOW_MIN_WIDTH, WINDOW_MIN_HEIGHT}}},
        RestoreCase{
            "OnlyTheWidthSaved", {{}, {}, 700, {}}, {}, &TWO_DISPLAYS, {.size = {700, 960}}},
        RestoreCase{
            "HalfAPositionIsCentred", {100, {}, 600, 900}, {}, &TWO_DISPLAYS, {.size = {600, 900}}},
        RestoreCase{"SizeGivenWinsButKeepsThePlace",
                    {100, 80, 600, 900},
                    WindowSize{800, 600},
                    &TWO_DISPLAYS,
                    {.at = WindowRect{100, 80, 800, 600}, .size = {800, 600}}},
        RestoreCase{"SizeGivenIsUsedAsItIs",
                    {{}, {}, 600, 900},
                    WindowSize{100, 4000},
                    &TWO_DISPLAYS,
                    {.size = {100, 4000}}},
        RestoreCase{
            "NoDisplayReported", {100, 80, 600, 900}, {}, &NO_DISPLAYS, {.size = {600, 900}}}),
    named_cases::CaseName{});

// A value of the wrong type is reported as prefs.value, a number out of range as prefs.window.
struct BrokenCase {
  const char* name;
  const char* field;
  const char* stored;  // as written in the file
  const char* logId;   // the line that names the field
};

class BrokenWindowField : public testing::TestWithParam<BrokenCase> {};

// Breaks one field in an otherwise good file, then follows it through reading, saving and
// reopening. PlayerMoney is the bystander that must survive.
TEST_P(BrokenWindowField, LosesOnlyThatFieldAndSaysWhich) {
  const BrokenCase& c = GetParam();
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  std::string values = R"("PlayerMoney": 120, "WindowX": 300, "WindowY": 200, )"
                       R"("WindowWidth": 600, "WindowHeight": 900)";
  // Quotes and colon are part of the search text, so it matches a whole key and not a piece of
  // one.
  const std::string key = std::string("\"") + c.field + "\": ";
  const std::size_t at = values.find(key);
  ASSERT_NE(at, std::string::npos);
  // The old value ends at the next comma, or at the end of the text for WindowHeight, which is
  // last. For WindowWidth, the 600 becomes "wide" and the height after it stays untouched.
  const std::size_t end = values.find_first_of(",", at);
  values.replace(at, (end == std::string::npos ? values.size() : end) - at, key + c.stored);
  std::ofstream(file) << R"({"format": "slimeline-prefs", "version": 1, "values": {)" << values
                      << "}}";

  // Capturing starts before the store is opened, so a line logged while opening or while reading
  // is caught either way.
  LogCapture log;
  PrefsStore store = PrefsStore::Open(folder.Path());
  Scene scene;
  Prefs& prefs = scene.System<Prefs>();
  prefs.Attach(store);
  const SavedWindow saved = ReadSavedWindow(prefs);

  const LogRecord* line = log.Find(c.logId);
  ASSERT_NE(line, nullptr) << "no " << c.logId << " line";
  EXPECT_NE(line->text.find(file.string()), std::string::npos) << line->text;
  EXPECT_NE(line->text.find(c.field), std::string::npos) << line->text;
  // The broken field is gone from the prefs themselves, not just left out of the returned
  // SavedWindow.
  EXPECT_FALSE(prefs.HasKey(c.field));
  const std::string field = c.field;
  EXPECT_EQ(saved.x.has_value(), field != "WindowX");
  EXPECT_EQ(saved.y.has_value(), field != "WindowY");
  EXPECT_EQ(saved.width.has_value(), field != "WindowWidth");
  EXPECT_EQ(saved.height.has_value(), field != "WindowHeight");

  // Saving and reopening shows that the file on disk lost the broken field and kept the balance.
  ASSERT_TRUE(prefs.Save());
  const PrefsStore reopened = PrefsStore::Open(folder.Path());
  EXPECT_EQ(reopened.GetInt("PlayerMoney"), 120) << "the balance went with the window";
  EXPECT_FALSE(reopened.HasKey(c.field));
}

// 1000000000000 does not fit in 32 bits, yet it is expected to be reported as out of range and not
// as a wrong type. Zero is as broken as a negative number for a size.
INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, BrokenWindowField,
    testing::Values(BrokenCase{"WidthAString", "WindowWidth", R"("wide")", "prefs.value"},
                    BrokenCase{"NegativeHeight", "WindowHeight", "-5", "prefs.window"},
                    BrokenCase{"ZeroWidth", "WindowWidth", "0", "prefs.window"},
                    BrokenCase{"HugeWidth", "WindowWidth", "1000000000000", "prefs.window"},
                    BrokenCase{"XBeyondAnyScreen", "WindowX", "100000", "prefs.window"},
                    BrokenCase{"YFarNegative", "WindowY", "-2147483648", "prefs.window"}),
    named_cases::CaseName{});

// Negative coordinates are normal with a monitor on the left, so the range check must let -1200
// through while it refuses -2147483648.
TEST(WindowPlacement, APositionLeftOfThePrimaryDisplayIsNoBrokenField) {
  Scene scene;
  Prefs& prefs = scene.System<Prefs>();
  prefs.SetInt(PREF_WINDOW_X, -1200);
  LogCapture log;
  // An empty optional does not equal a number, so this also checks that x is present.
  EXPECT_EQ(ReadSavedWindow(prefs).x, -1200);
  EXPECT_FALSE(log.Has("prefs.window"));
}

class PlacementMemory : public testing::Test {
 protected:
  // Tells a key that was not written from one holding a number; GetInt alone could not show that.
  // The order of the four reads must follow the fields of SavedWindow.
  SavedWindow Stored() {
    const auto read = [&](std::string_view key) {
      return prefs.HasKey(key) ? std::optional(prefs.GetInt(key)) : std::nullopt;
    };
    return {read(PREF_WINDOW_X), read(PREF_WINDOW_Y), read(PREF_WINDOW_WIDTH),
            read(PREF_WINDOW_HEIGHT)};
  }

  Scene scene;
  Prefs& prefs = scene.System<Prefs>();
  WindowPlacementMemory memory;
};

TEST_F(PlacementMemory, WritesOnceTheWindowHasSettled) {
  // The first sight of the window is the baseline that later ones are compared with; by itself it
  // is no change to save.
  memory.Observe({100, 80, 540, 960}, true, 0.0);
  // Dragged across the screen and resized, a little every frame.
  double t = 0.0;
  // The window changes at each step, which starts the wait anew. The last step, i = 30, is at t =
  // 0.5 with the rectangle {400, 230, 570, 930}.
  for (int i = 1; i <= 30; ++i) {
    t = i / 60.0;
    memory.Observe({100 + 10 * i, 80 + 5 * i, 540 + i, 960 - i}, true, t);
    memory.WriteSettled(prefs, t);
    ASSERT_FALSE(prefs.HasKey(PREF_WINDOW_X)) << "saved while still moving, frame " << i;
  }
  // The same rectangle seen again must not restart the wait: it still counts from t, the last real
  // change.
  memory.Observe({400, 230, 570, 930}, true, t + WINDOW_SETTLE_SECONDS / 2);
  memory.WriteSettled(prefs, t + WINDOW_SETTLE_SECONDS / 2);
  EXPECT_FALSE(prefs.HasKey(PREF_WINDOW_X));
  // Exactly the full wait after the last change is already enough to write.
  memory.WriteSettled(prefs, t + WINDOW_SETTLE_SECONDS);
  const SavedWindow stored = Stored();
  EXPECT_EQ(stored.x, 400);
  EXPECT_EQ(stored.y, 230);
  EXPECT_EQ(stored.width, 570);
  EXPECT_EQ(stored.height, 930);
}

TEST_F(PlacementMemory, AWindowOnlyMovedKeepsTheSavedSize) {
  prefs.SetInt(PREF_WINDOW_WIDTH, 600);
  prefs.SetInt(PREF_WINDOW_HEIGHT, 900);
  // Opened at --size 800x600, then moved.
  memory.Observe({100, 80, 800, 600}, true, 0.0);
  // Just the position differs from the first sight, so x and y are written and the 600x900 in the
  // prefs stays.
  memory.Observe({300, 90, 800, 600}, true, 1.0);
  memory.WriteSettled(prefs, 2.0);
  EXPECT_EQ(Stored().x, 300);
  EXPECT_EQ(Stored().width, 600) << "the size given for one run was kept";
  EXPECT_EQ(Stored().height, 900);
}

TEST_F(PlacementMemory, FullscreenIsNeverSavedAndTheWindowedSizeIsKept) {
  memory.Observe({100, 80, 540, 960}, true, 0.0);
  memory.Observe({200, 80, 600, 900}, true, 1.0);
  // False marks a window that is not in its plain state. Its rectangle is ignored, but the change
  // from 1.0 is still waiting and gets written below.
  memory.Observe({0, 0, 1920, 1080}, false, 1.1);  // F11
  memory.WriteSettled(prefs, 5.0);
  EXPECT_EQ(Stored().width, 600);
  EXPECT_EQ(Stored().x, 200);
  // Must hold before the next line dereferences it.
  ASSERT_TRUE(memory.LastPlain());
  EXPECT_EQ(*memory.LastPlain(), (WindowRect{200, 80, 600, 900}));
}

TEST_F(PlacementMemory, QuittingWritesAChangeThatHadNoTimeToSettle) {
  memory.Observe({100, 80, 540, 960}, true, 0.0);
  memory.Observe({150, 80, 540, 960}, true, 0.1);
  memory.WriteSettled(prefs, 0.2);
  EXPECT_FALSE(prefs.HasKey(PREF_WINDOW_X));
  // Writes the pending change without regard to the wait. Position and size are kept apart: x went
  // from 100 to 150, so the width key stays unwritten.
  memory.WriteNow(prefs);
  EXPECT_EQ(Stored().x, 150);
  EXPECT_FALSE(prefs.HasKey(PREF_WINDOW_WIDTH)) << "the size never changed";
}

TEST_F(PlacementMemory, AWindowLeftAsItOpenedWritesNothing) {
  memory.Observe({100, 80, 540, 960}, true, 0.0);
  memory.Observe({100, 80, 540, 960}, true, 3.0);
  memory.WriteSettled(prefs, 3.0);
  // Even the unconditional write has nothing to do when the window matches its first sight.
  memory.WriteNow(prefs);
  EXPECT_FALSE(prefs.HasKey(PREF_WINDOW_X));
  EXPECT_FALSE(prefs.HasKey(PREF_WINDOW_WIDTH));
}

}  // namespace
}  // namespace platform
