/*
 * Checks how a music score in JSON becomes timed notes, and what is reported when it can't.
 * KeyNamed turns note names into MIDI keys, ParseScore lays the patterns of a part out along the
 * loop, and EndRestruckNotes shortens notes that are struck again. One valid tune, GOOD, serves
 * both sides: it is parsed as it stands for the placement test and with one piece of text swapped
 * for each error case. The last test loads the track files in the source tree.
 */
#include "tools/music/score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/named_cases.h"

namespace tools::sound {
namespace {

using named_cases::PrintTo;

// `key` is empty for names that must be refused. The accepted ones follow 12 × (octave + 1) plus
// the semitone above C: F#3 is 48 + 6 = 54, and G9 is 120 + 7 = 127, the highest MIDI key. A9
// would be 129.
struct KeyCase {
  const char* name;
  const char* text;
  std::optional<int> key;
};

class KeyNames : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, GiveMidiKeys) { EXPECT_EQ(KeyNamed(GetParam().text), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Keys, KeyNames,
                         testing::Values(KeyCase{"MiddleC", "C4", 60}, KeyCase{"Sharp", "F#3", 54},
                                         KeyCase{"Flat", "Bb2", 46}, KeyCase{"ConcertA", "A4", 69},
                                         KeyCase{"LowestC", "C-1", 0},
                                         KeyCase{"HighestG", "G9", 127},
                                         KeyCase{"AboveMidi", "A9", std::nullopt},
                                         KeyCase{"NoOctave", "C", std::nullopt},
                                         KeyCase{"LowerCase", "c4", std::nullopt},
                                         KeyCase{"TwoDigits", "C10", std::nullopt}),
                         named_cases::CaseName{});

constexpr const char* GOOD = R"(// a small tune
{
  "format": "slimeline-music", "version": 1,
  "name": "tune", "tempo": 120, "beatsPerBar": 4, "bars": 4,
  "parts": [
    { "name": "bass", "channel": 0, "program": 32,
      "patterns": {
        "root": { "notes": [[0, "C2", 1, 90], [2, 43, 1]] },
        "two": { "bars": 2, "notes": [[0, ["C4", "E4"], 2, 60], [7.5, "G4", 0.5, 50]] }
      },
      "play": ["root", { "pattern": "root", "transpose": 5 }, { "pattern": "two", "bar": 2 }] },
    { "name": "drums", "channel": 9,
      "patterns": { "beat": { "notes": [[0, 36, 0.5, 40]] } },
      "play": [{ "rest": 1 }, { "pattern": "beat", "times": 3 }] }
  ]
})";

// A failed parse is recorded as a test failure but doesn't stop the caller, which gets a default
// Score. Callers therefore have to assert sizes before they index into it.
Score Parse(const std::string& text) {
  platform::ErrorList errors;
  std::optional<Score> score = ParseScore(text, "tracks/tune.json", errors);
  EXPECT_TRUE(errors.Empty()) << errors.ToString();
  return score.value_or(Score{});
}

TEST(Score, PlacesAndTransposesPatterns) {
  const Score score = Parse(GOOD);
  // 4 bars of 4 beats are 16 beats, and at 120 beats per minute each lasts half a second.
  EXPECT_DOUBLE_EQ(score.LoopSeconds(), 8);
  ASSERT_EQ(score.parts.size(), 2u);
  const std::vector<ScoreNote>& bass = score.parts[0].notes;
  // Two notes from "root", two from its transposed repeat, and three from "two", where the chord
  // counts as two notes. The loop below indexes up to this size.
  ASSERT_EQ(bass.size(), 7u);
  // Bar 0: C2 and G2 (43, default velocity); bar 1 the same up a fourth; bars 2-3 a chord and G4.
  const std::vector<std::pair<double, int>> expected{{0, 36}, {2, 43}, {4, 41},   {6, 48},
                                                     {8, 60}, {8, 64}, {15.5, 67}};
  // Beats count from the start of the loop, not of the pattern: "two" starts at bar 2, which is
  // beat 8, so its note at 7.5 lands on 15.5. The transposed repeat adds 5 to 36 and 43, giving 41
  // and 48.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(bass[i].beat, expected[i].first) << i;
    EXPECT_EQ(bass[i].key, expected[i].second) << i;
  }
  EXPECT_EQ(bass[1].velocity, 80);
  EXPECT_EQ(bass[4].lengthBeats, 2);
  const std::vector<ScoreNote>& drums = score.parts[1].notes;
  ASSERT_EQ(drums.size(), 3u);
  EXPECT_EQ(drums[0].beat, 4);  // after a bar's rest
  // The rest fills bar 0, then three one-bar repeats start at beats 4, 8 and 12.
  EXPECT_EQ(drums[2].beat, 12);
}

TEST(Score, NoteStruckAgainEndsTheOneStillSounding) {
  std::vector<ScoreNote> notes{{.beat = 0, .lengthBeats = 4, .key = 60, .velocity = 80},
                               {.beat = 1, .lengthBeats = 1, .key = 64, .velocity = 80},
                               {.beat = 2, .lengthBeats = 1, .key = 60, .velocity = 80},
                               // The same key at the same beat (a doubled chord note) is left.
                               {.beat = 2, .lengthBeats = 3, .key = 60, .velocity = 80}};
  // The first note would sound until beat 4, but key 60 is struck again at beat 2, so its length
  // becomes 2. The note on key 64 overlaps it and stays as it is, because another key doesn't cut
  // it off.
  EndRestruckNotes(notes);
  EXPECT_EQ(notes[0].lengthBeats, 2);
  EXPECT_EQ(notes[1].lengthBeats, 1);
  EXPECT_EQ(notes[2].lengthBeats, 1);
  EXPECT_EQ(notes[3].lengthBeats, 3);
}

// `from` must occur in GOOD, and its first occurrence is the one replaced. `message` is the whole
// formatted error, not a part of it.
struct BrokenCase {
  const char* name;
  const char* from;
  const char* to;
  const char* message;
};

class BrokenScore : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScore, SaysWhereAndWhatWasExpected) {
  std::string text = GOOD;
  const std::size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, std::string(GetParam().from).size(), GetParam().to);
  platform::ErrorList errors;
  EXPECT_FALSE(ParseScore(text, "tracks/tune.json", errors).has_value());
  // One mistake must give exactly one error, without follow-up errors from the same damaged place.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(platform::FormatError(errors[0]), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenScore,
    testing::Values(
        BrokenCase{
            "UnknownKeyName", "\"C2\"", "\"H2\"",
            "tracks/tune.json:8: /parts/0/patterns/root/notes/0/1: expected a MIDI key 0 to 127, a "
            "name like \"C4\", \"F#3\" or \"Bb2\", or a list of those (a chord), got \"H2\""},
        BrokenCase{"NoteNotAList", "[2, 43, 1]", "{\"beat\": 2}",
                   "tracks/tune.json:8: /parts/0/patterns/root/notes/1: expected [beat, key, "
                   "length in beats, velocity 1 to 127], got {…}"},
        BrokenCase{"BeatPastThePattern", "[7.5, \"G4\"", "[8, \"G4\"",
                   "tracks/tune.json:9: /parts/0/patterns/two/notes/1/0: expected a beat from 0 to "
                   "under 8 (the pattern's 2 bar(s)), got 8"},
        BrokenCase{"LoudestVelocityExceeded", "[0, \"C2\", 1, 90]", "[0, \"C2\", 1, 200]",
                   "tracks/tune.json:8: /parts/0/patterns/root/notes/0/3: expected a velocity from "
                   "1 to 127, got 200"},
        BrokenCase{"UnknownPattern", "{ \"pattern\": \"two\", \"bar\": 2 }",
                   "{ \"pattern\": \"three\", \"bar\": 2 }",
                   "tracks/tune.json:11: /parts/0/play/2/pattern: expected one of this part's "
                   "patterns (\"root\", \"two\"), got \"three\""},
        BrokenCase{"PastTheLoop", "\"times\": 3", "\"times\": 4",
                   "tracks/tune.json:14: /parts/1/play/1: expected to end by bar 4 (the loop's "
                   "length), but it ends at bar 5"},
        BrokenCase{"TransposedOffTheKeyboard", "\"transpose\": 5", "\"transpose\": -40",
                   "tracks/tune.json:11: /parts/0/play/1/transpose: expected to keep every key "
                   "within 0 to 127, got -4"},
        BrokenCase{
            "ChannelOutOfRange", "\"channel\": 9", "\"channel\": 16",
            "tracks/tune.json:12: /parts/1/channel: expected a whole number from 0 to 15, got 16"},
        BrokenCase{"MissingTempo", "\"tempo\": 120, ", "",
                   "tracks/tune.json:2: /tempo: missing; expected a number from 40 to 240 beats "
                   "per minute"}),
    named_cases::CaseName{});

// Every committed track reads and lasts what a soundtrack loop should.
TEST(CommittedScores, ReadAndLastHalfAMinuteToAMinute) {
  const std::filesystem::path dir =
      std::filesystem::path(SLIMELINE_SOURCE_DIR) / "tools/music/tracks";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Adds the file's path to failures inside the loop, which would otherwise not tell which track
    // was at fault.
    SCOPED_TRACE(entry.path().string());
    platform::ErrorList errors;
    const std::optional<Score> score = LoadScore(entry.path(), entry.path().string(), errors);
    ASSERT_TRUE(score) << errors.ToString();
    // A track's name has to match its file name without the extension, so renaming one means
    // changing the other.
    EXPECT_EQ(score->name, entry.path().stem().string());
    EXPECT_GE(score->LoopSeconds(), 30);
    EXPECT_LE(score->LoopSeconds(), 60);
    ++count;
  }
  // Without the count, an empty folder would pass with nothing checked. Adding or removing a track
  // means changing this number.
  EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace tools::sound
