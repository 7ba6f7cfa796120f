#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/data_error.h"

namespace tools::sound {

// One note of a part, after patterns are placed and transposed. Beats from the loop's start.
struct ScoreNote {
  double beat = 0;
  double lengthBeats = 1;
  int key = 60;  // MIDI key, 60 = middle C
  int velocity = 80;
};

// One General MIDI instrument on one channel (channel 9 is the drum kit).
struct ScorePart {
  std::string name;
  int channel = 0;
  int program = 0;               // 0-based General MIDI program
  int volume = 100;              // MIDI controller 7
  int pan = 64;                  // controller 10: 0 left, 64 centre, 127 right
  int reverb = 40;               // controller 91
  std::vector<ScoreNote> notes;  // in order of beat
};

struct Score {
  std::string name;
  double tempo = 120;  // beats per minute
  int beatsPerBar = 4;
  int bars = 16;
  double tailSeconds = 3;  // rendered past the loop's end and folded back onto its start
  double peakDb = -12;
  double quality = 0.35;
  std::vector<ScorePart> parts;

  double LoopSeconds() const { return bars * beatsPerBar * 60.0 / tempo; }
  double BeatSeconds() const { return 60.0 / tempo; }
};

inline constexpr const char* SCORE_FORMAT = "slimeline-music";

// "C4" → 60, "F#3" → 54, "Bb2" → 46; nullopt for anything else.
std::optional<int> KeyNamed(std::string_view name);

// Notes in order of beat: a note still sounding when its key is struck again ends there.
void EndRestruckNotes(std::vector<ScoreNote>& notes);

std::optional<Score> ParseScore(std::string_view text, const std::string& file,
                                platform::ErrorList& errors);
std::optional<Score> LoadScore(const std::filesystem::path& path, const std::string& file,
                               platform::ErrorList& errors);

}  // namespace tools::sound
