/*
 * Turns the JSON text of a piece of music into a Score whose parts hold flat lists of notes.
 * LoadScore reads the text and hands it to ParseScore, which reads the score-wide fields before
 * the parts because ReadPart needs the bar count and the beats per bar. ReadPart gathers a part's
 * named patterns through ReadPattern, then walks the play list to lay copies of them along the
 * loop. The notes are then sorted by beat, an order EndRestruckNotes relies on. Bad entries are
 * mostly reported and skipped, so that one pass can report several.
 */
#include "tools/music/score.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/data/json_document.h"
#include "tools/sound_synth/json_fields.h"

namespace tools::sound {
namespace {

using platform::Json;

// A phrase as written in the file, before it has a place in the loop. ReadPart looks it up by name
// and copies its notes once per repeat.
struct Pattern {
  int bars = 1;
  std::vector<ScoreNote> notes;  // beats from the pattern's start
};

constexpr const char* KEY_EXPECTED =
    "a MIDI key 0 to 127, a name like \"C4\", \"F#3\" or \"Bb2\", or a list of those (a chord)";

// The keys of one note: a number, a name, or a list of those.
std::vector<int> ReadKeys(JsonFields& fields, const Json& value, const std::string& at) {
  // Yields the key of a single number or name. The range is tested as long long before the cast,
  // so a huge number cannot wrap into a valid key, and 60.0 is refused because it is not an
  // integer.
  auto one = [](const Json& v) -> std::optional<int> {
    if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 127) {
      return static_cast<int>(v.get<long long>());
    }
    if (v.is_string()) return KeyNamed(v.get_ref<const std::string&>());
    return std::nullopt;
  };
  std::vector<int> keys;
  // An empty list falls through to the single-key branch, where it is neither a number nor a
  // string, and so ends in the error below.
  if (value.is_array() && !value.empty()) {
    for (const Json& v : value) {
      if (const std::optional<int> key = one(v)) keys.push_back(*key);
    }
    // A list counts only if each of its elements gave a key. With [60, "H2"] one key is found for
    // two elements, so the whole chord is reported once and none of it is played.
    if (keys.size() == value.size()) return keys;
  } else if (const std::optional<int> key = one(value)) {
    return {*key};
  }
  fields.Error(at, fmt::format("expected {}, got {}", KEY_EXPECTED, platform::ShortValue(value)));
  return {};
}

Pattern ReadPattern(JsonFields& fields, const Json& pattern, const std::string& at,
                    int beatsPerBar) {
  Pattern out;
  fields.CheckKeys(pattern, at, {"bars", "notes"});
  out.bars = fields.Integer(pattern, at, "bars", 1, 64, 1);
  const Json* notes = fields.Array(pattern, at, "notes", true);
  if (!notes) return out;
  // Beats must lie below this length: 2 bars of 4 beats give 8, so a note may start on beat 7.5
  // but not on beat 8, which belongs to whatever follows.
  const double length = out.bars * beatsPerBar;
  for (std::size_t i = 0; i < notes->size(); ++i) {
    const std::string n = IndexPointer(FieldPointer(at, "notes"), i);
    const Json& note = (*notes)[i];
    // The size is tested first, as the indexing after it relies on at least three elements, and on
    // a fourth only when there are four.
    if (!note.is_array() || note.size() < 3 || note.size() > 4 || !note[0].is_number() ||
        !note[2].is_number() || (note.size() == 4 && !note[3].is_number_integer())) {
      fields.Error(n,
                   fmt::format("expected [beat, key, length in beats, velocity 1 to 127], got {}",
                               platform::ShortValue(note)));
      continue;
    }
    const double beat = note[0].get<double>();
    const double lengthBeats = note[2].get<double>();
    const int velocity = note.size() == 4 ? note[3].get<int>() : 80;
    if (beat < 0 || beat >= length) {
      fields.Error(IndexPointer(n, 0), fmt::format("expected a beat from 0 to under {} (the "
                                                   "pattern's {} bar(s)), got {}",
                                                   length, out.bars, beat));
      continue;
    }
    // Only the start is tied to the pattern. A note on beat 7 of an 8-beat pattern may last 4
    // beats and ring on into what is played next.
    if (lengthBeats <= 0 || lengthBeats > 64) {
      fields.Error(
          IndexPointer(n, 2),
          fmt::format("expected a length above 0 and at most 64 beats, got {}", lengthBeats));
      continue;
    }
    if (velocity < 1 || velocity > 127) {
      fields.Error(IndexPointer(n, 3),
                   fmt::format("expected a velocity from 1 to 127, got {}", velocity));
      continue;
    }
    // A chord becomes one note per key, all with the same beat, length and velocity. An unreadable
    // key gives an empty list, so the loop adds nothing.
    for (int key : ReadKeys(fields, note[1], IndexPointer(n, 1))) {
      out.notes.push_back(
          {.beat = beat, .lengthBeats = lengthBeats, .key = key, .velocity = velocity});
    }
  }
  return out;
}

// Uses only the bars and beatsPerBar of the score, which the caller must have filled in already.
ScorePart ReadPart(JsonFields& fields, const Json& part, const std::string& at,
                   const Score& score) {
  ScorePart out;
  fields.CheckKeys(part, at,
                   {"name", "channel", "program", "volume", "pan", "reverb", "patterns", "play"});
  out.name = fields.String(part, at, "name", std::nullopt);
  out.channel = fields.Integer(part, at, "channel", 0, 15, std::nullopt);
  out.program = fields.Integer(part, at, "program", 0, 127, 0);
  out.volume = fields.Integer(part, at, "volume", 0, 127, 100);
  out.pan = fields.Integer(part, at, "pan", 0, 127, 64);
  out.reverb = fields.Integer(part, at, "reverb", 0, 127, 40);

  // Local to this part, so two parts may use the same pattern name for different music.
  std::map<std::string, Pattern, std::less<>> patterns;
  if (const Json* list = fields.Object(part, at, "patterns", true)) {
    for (const auto& [name, pattern] : list->items()) {
      const std::string p = FieldPointer(FieldPointer(at, "patterns"), name);
      if (!pattern.is_object()) {
        fields.Error(p, fmt::format("expected an object, got {}", platform::JsonKindName(pattern)));
        // The skipped name stays out of the map, so a play entry that uses it is reported as well.
        continue;
      }
      patterns[name] = ReadPattern(fields, pattern, p, score.beatsPerBar);
    }
  }
  const Json* play = fields.Array(part, at, "play", true);
  if (!play) return out;
  // Each entry starts where the one before it ended, unless it names its own "bar".
  int bar = 0;
  for (std::size_t i = 0; i < play->size(); ++i) {
    const std::string e = IndexPointer(FieldPointer(at, "play"), i);
    const Json& entry = (*play)[i];
    std::string patternName;
    int times = 1;
    int transpose = 0;
    if (entry.is_string()) {
      patternName = entry.get<std::string>();
    } else if (entry.is_object() && entry.contains("rest")) {
      fields.CheckKeys(entry, e, {"rest", "bar"});
      // The position is moved to "bar" first and the rest is added to it: bar 4 with a rest of 2
      // makes the next entry start at bar 6.
      bar = fields.Integer(entry, e, "bar", 0, score.bars, bar);
      bar += fields.Integer(entry, e, "rest", 1, score.bars, 1);
      continue;
    } else if (entry.is_object()) {
      fields.CheckKeys(entry, e, {"pattern", "bar", "times", "transpose"});
      patternName = fields.String(entry, e, "pattern", std::nullopt);
      // Without a "bar" the running position stays. With one, an entry may also go back and lie
      // over earlier ones, which is why the notes need sorting at the end.
      bar = fields.Integer(entry, e, "bar", 0, score.bars, bar);
      times = fields.Integer(entry, e, "times", 1, score.bars, 1);
      transpose = fields.Integer(entry, e, "transpose", -48, 48, 0);
    } else {
      fields.Error(e, fmt::format("expected a pattern name, {{\"pattern\": ...}} or {{\"rest\": "
                                  "bars}}, got {}",
                                  platform::ShortValue(entry)));
      continue;
    }
    const auto found = patterns.find(patternName);
    if (found == patterns.end()) {
      std::string names;
      for (const auto& [name, unused] : patterns)
        names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
      fields.Error(
          entry.is_string() ? e : FieldPointer(e, "pattern"),
          fmt::format("expected one of this part's patterns ({}), got \"{}\"", names, patternName));
      continue;
    }
    const Pattern& pattern = found->second;
    // Bars count from 0, so in a 16-bar loop a 2-bar pattern played twice from bar 12 ends at 16
    // and fits, while from bar 14 it would end at 18 and is refused. A refused entry leaves the
    // position alone, so the next one starts at the same bar.
    if (bar + times * pattern.bars > score.bars) {
      fields.Error(e, fmt::format("expected to end by bar {} (the loop's length), but it ends at "
                                  "bar {}",
                                  score.bars, bar + times * pattern.bars));
      continue;
    }
    // Advancing the position with each repeat leaves it just past the last one, ready for the next
    // entry.
    for (int t = 0; t < times; ++t, bar += pattern.bars) {
      // Taken by value: shifting the pattern's own notes would move and transpose them again at
      // the next repeat.
      for (ScoreNote note : pattern.notes) {
        // With 4 beats per bar, beat 1.5 of a pattern placed at bar 3 becomes beat 13.5 of the
        // loop.
        note.beat += bar * score.beatsPerBar;
        note.key += transpose;
        // ReadKeys admits only 0 to 127, so it is the transposition that took the key out of
        // range, and the error points there. Stopping at once avoids one error for each further
        // note and repeat.
        if (note.key < 0 || note.key > 127) {
          fields.Error(FieldPointer(e, "transpose"),
                       fmt::format("expected to keep every key within 0 to 127, got {}", note.key));
          return out;
        }
        out.notes.push_back(note);
      }
    }
  }
  // Stable, so that notes on the same beat keep the order in which the play list gave them.
  std::stable_sort(out.notes.begin(), out.notes.end(),
                   [](const ScoreNote& a, const ScoreNote& b) { return a.beat < b.beat; });
  EndRestruckNotes(out.notes);
  return out;
}

}  // namespace

void EndRestruckNotes(std::vector<ScoreNote>& notes) {
  // A synthesiser's note-off releases every voice of that key on the channel, so the earlier
  // note's end would cut the new one short: it ends where the key is struck again instead.
  std::map<int, std::size_t> lastOfKey;
  // One pass is enough because the notes are in order of beat: the map holds the index of the
  // latest note seen for each key.
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto found = lastOfKey.find(notes[i].key);
    if (found != lastOfKey.end()) {
      ScoreNote& before = notes[found->second];
      // Key 60 at beat 0 for 4 beats, struck again at beat 2, is cut to 2 beats. Two notes of one
      // key on the same beat are left alone, since cutting the first would make its length 0.
      if (before.beat + before.lengthBeats > notes[i].beat && notes[i].beat > before.beat) {
        before.lengthBeats = notes[i].beat - before.beat;
      }
    }
    lastOfKey[notes[i].key] = i;
  }
}

// Takes a capital letter, an optional sharp or flat, an optional minus and exactly one digit.
// "C-1" gives 0 and "G9" gives 127, while "G#9" would be 128 and gives nothing.
std::optional<int> KeyNamed(std::string_view name) {
  static constexpr int STEPS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  // Semitones above C. The accidental may push this to -1 or 12, which the octave sum carries over
  // correctly: "Cb4" is -1 + 60 = 59, and "B#3" is 12 + 48 = 60.
  int key = STEPS[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    key += 1, ++i;
  else if (name[i] == 'b')
    key -= 1, ++i;
  bool negative = false;
  if (i < name.size() && name[i] == '-') negative = true, ++i;
  // Exactly one character must be left. The length is compared first, so "C#", which has run out
  // by now, is refused before name[i] is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  const int octave = (name[i] - '0') * (negative ? -1 : 1);
  const int midi = key + (octave + 1) * 12;
  if (midi < 0 || midi > 127) return std::nullopt;
  return midi;
}

std::optional<Score> ParseScore(std::string_view text, const std::string& file,
                                platform::ErrorList& errors) {
  return ParseJsonFile<Score>(
      text, file, SCORE_FORMAT, errors, [](JsonFields& fields, const Json& root) {
        fields.CheckKeys(root, "",
                         {"format", "version", "name", "tempo", "beatsPerBar", "bars",
                          "tailSeconds", "peakDb", "quality", "parts"});
        Score score;
        score.name = fields.String(root, "", "name", std::nullopt);
        score.tempo = fields.Number(root, "", "tempo", {40, 240}, std::nullopt, "beats per minute");
        score.beatsPerBar = fields.Integer(root, "", "beatsPerBar", 2, 12, 4);
        score.bars = fields.Integer(root, "", "bars", 1, 256, std::nullopt);
        score.tailSeconds = fields.Number(root, "", "tailSeconds", {0, 10}, 3, "s");
        score.peakDb = fields.Number(root, "", "peakDb", {-40, -0.1}, -12, "dBFS");
        score.quality = fields.Number(root, "", "quality", {0, 1}, 0.35);
        // Must come after bars and beatsPerBar are read, because the half-filled score is passed
        // to ReadPart to place the notes.
        if (const Json* parts = fields.Array(root, "", "parts", true)) {
          for (std::size_t i = 0; i < parts->size(); ++i) {
            const std::string at = IndexPointer("/parts", i);
            if (!(*parts)[i].is_object()) {
              fields.Error(at, fmt::format("expected an object, got {}",
                                           platform::JsonKindName((*parts)[i])));
              continue;
            }
            score.parts.push_back(ReadPart(fields, (*parts)[i], at, score));
          }
        }
        return score;
      });
}

std::optional<Score> LoadScore(const std::filesystem::path& path, const std::string& file,
                               platform::ErrorList& errors) {
  const std::optional<std::string> text = ReadTextFile(path, file, errors);
  if (!text) return std::nullopt;
  return ParseScore(*text, file, errors);
}

}  // namespace tools::sound
