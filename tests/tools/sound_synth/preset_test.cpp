/*
 * Checks how preset text becomes sounds: ParsePresets turns the JSON into presets, DrawVariant
 * picks concrete values from their ranges, and RenderSound turns those into samples. Most tests
 * start from the one valid text, GOOD; the error tests damage it in a single place and compare the
 * complete message. That ties the expected messages to the text's layout, since they quote its
 * line numbers.
 */
#include "tools/sound_synth/preset.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/named_cases.h"
#include "tools/sound_synth/synth.h"

namespace tools::sound {
namespace {

using named_cases::PrintTo;

constexpr const char* GOOD = R"(// two sounds
{
  "format": "slimeline-sound-presets", "version": 1,
  "sounds": [
    { "name": "pop", "variants": 3, "seed": 7, "pitchScale": [0.9, 1.1],
      "voices": [
        { "wave": "sine", "duration": [0.1, 0.2],
          "pitch": { "start": [400, 500], "end": 900, "curve": 0.5 },
          "envelope": { "attack": 0.002, "decay": 0.05, "sustain": 0.2, "release": 0.03 } },
        { "wave": "noise", "level": 0.3, "duration": 0.05,
          "envelope": { "attack": 0.001, "release": 0.02 },
          "filter": { "cutoffStart": [800, 1200], "cutoffEnd": 300, "resonance": 0.5 } }
      ] },
    { "name": "bonk", "variants": 1, "seed": 8,
      "voices": [{ "wave": "triangle", "duration": 0.2, "pitch": { "start": 300 },
                   "envelope": { "attack": 0.01, "release": 0.1 } }] }
  ]
})";

// For text that should be valid: an error is recorded as a test failure with its message, and the
// caller gets an empty PresetFile instead of a read from an empty optional.
PresetFile Parse(const std::string& text) {
  platform::ErrorList errors;
  std::optional<PresetFile> presets = ParsePresets(text, "presets/test.json", errors);
  EXPECT_TRUE(errors.Empty()) << errors.ToString();
  return presets.value_or(PresetFile{});
}

TEST(Presets, ReadEveryField) {
  const PresetFile presets = Parse(GOOD);
  ASSERT_EQ(presets.sounds.size(), 2u);
  // GOOD sets neither the sample rate nor the peak, so these two are the defaults.
  EXPECT_EQ(presets.sampleRate, 44100);
  EXPECT_EQ(presets.peakDb, -6);
  const SoundPreset& pop = presets.sounds[0];
  EXPECT_EQ(pop.name, "pop");
  EXPECT_EQ(pop.variants, 3);
  ASSERT_EQ(pop.voices.size(), 2u);
  EXPECT_EQ(pop.voices[0].pitchStart.min, 400);
  EXPECT_EQ(pop.voices[0].pitchStart.max, 500);
  ASSERT_TRUE(pop.voices[0].pitchEnd.has_value());
  EXPECT_EQ(pop.voices[0].pitchEnd->min, 900);
  EXPECT_EQ(pop.voices[1].wave, Wave::Noise);
  EXPECT_TRUE(pop.voices[1].hasFilter);
  EXPECT_EQ(pop.voices[1].sustain.min, 1);  // the default
}

// The samples are compared for exact equality, so drawing and rendering must depend on nothing but
// the preset, its seed and the variant number. The committed effects rely on this too: they are
// compared with sounds rendered afresh from their presets.
TEST(Variants, SameSeedSameSamplesOtherVariantOtherSamples) {
  const SoundPreset pop = Parse(GOOD).sounds[0];
  const std::vector<float> first = RenderSound(DrawVariant(pop, 0), 44100);
  EXPECT_EQ(RenderSound(DrawVariant(pop, 0), 44100), first);
  EXPECT_NE(RenderSound(DrawVariant(pop, 1), 44100), first);
  // Only the seed differs from `pop`, so a difference in the samples can come from nowhere else.
  SoundPreset reseeded = pop;
  reseeded.seed = 9;
  EXPECT_NE(RenderSound(DrawVariant(reseeded, 0), 44100), first);
}

TEST(Variants, DrawWithinTheirRanges) {
  const SoundPreset pop = Parse(GOOD).sounds[0];
  // Twenty draws are more than the 3 variants the preset asks for; DrawVariant is used here simply
  // as a source of many random picks.
  for (int variant = 0; variant < 20; ++variant) {
    const Sound sound = DrawVariant(pop, variant);
    const Voice& voice = sound.voices[0];
    EXPECT_GE(voice.duration, 0.1);
    EXPECT_LE(voice.duration, 0.2);
    // Start in [400, 500] and end 900, both scaled by one pitchScale in [0.9, 1.1].
    const double scale = voice.pitch.endHz / 900;
    EXPECT_GE(scale, 0.9);
    EXPECT_LE(scale, 1.1);
    // Dividing by the scale undoes pitchScale and gives back the start as drawn: a start of 495 Hz
    // with an end of 990 Hz means a scale of 1.1 and a draw of 450. The 1e-9 allows for rounding
    // in that division.
    EXPECT_GE(voice.pitch.startHz / scale, 400 - 1e-9);
    EXPECT_LE(voice.pitch.startHz / scale, 500 + 1e-9);
    ASSERT_TRUE(sound.voices[1].filter.has_value());
    // The cutoff stays at exactly 300 in every draw, so pitchScale moves the pitch of the voices
    // but not their filters.
    EXPECT_EQ(sound.voices[1].filter->cutoffEndHz, 300);
  }
  // A voice without an end pitch holds its start.
  const Sound bonk = DrawVariant(Parse(GOOD).sounds[1], 0);
  EXPECT_EQ(bonk.voices[0].pitch.endHz, bonk.voices[0].pitch.startHz);
  EXPECT_FALSE(bonk.voices[0].filter.has_value());
}

struct BrokenCase {
  const char* name;
  const char* from;  // replaced once in GOOD
  const char* to;
  const char* message;  // the whole error line
};

class BrokenPreset : public testing::TestWithParam<BrokenCase> {};

// Each case makes one edit to GOOD and expects exactly one error, so a mistake must not set off
// follow-up errors elsewhere.
TEST_P(BrokenPreset, SaysWhereAndWhatWasExpected) {
  std::string text = GOOD;
  // Only the first match is replaced, so `from` has to be long enough to hit the intended place:
  // "duration" alone would land in the first voice of "pop". If GOOD changes and the snippet is
  // gone, the case stops here and names it.
  const std::size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, std::string(GetParam().from).size(), GetParam().to);
  platform::ErrorList errors;
  EXPECT_FALSE(ParsePresets(text, "presets/test.json", errors).has_value());
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(platform::FormatError(errors[0]), GetParam().message);
}

// Indices in the paths count from 0, so /sounds/1/voices/0 is the only voice of "bonk". A missing
// field has no line of its own; the message gives the line where the object that lacks it begins,
// 15 for that voice.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenPreset,
    testing::Values(
        BrokenCase{"SyntaxError", "\"sounds\": [", "\"sounds\" [",
                   "presets/test.json:4: syntax error while parsing object separator - unexpected "
                   "'['; expected ':'"},
        BrokenCase{"WrongFormat", "slimeline-sound-presets", "slimeline-music",
                   "presets/test.json:3: /format: expected \"format\": "
                   "\"slimeline-sound-presets\", got \"slimeline-music\""},
        BrokenCase{"UnknownWave", "\"wave\": \"triangle\"", "\"wave\": \"bell\"",
                   "presets/test.json:15: /sounds/1/voices/0/wave: expected \"sine\", "
                   "\"triangle\", \"square\", \"saw\" or \"noise\", got \"bell\""},
        BrokenCase{
            "RangeReversed", "\"duration\": [0.1, 0.2]", "\"duration\": [0.2, 0.1]",
            "presets/test.json:7: /sounds/0/voices/0/duration: expected min <= max, got [0.2,0.1]"},
        BrokenCase{"PitchOutOfHearing", "\"start\": [400, 500]", "\"start\": [400, 50000]",
                   "presets/test.json:8: /sounds/0/voices/0/pitch/start: expected a number or a "
                   "[min, max] pair from 20 to 20000 Hz, got [400,50000]"},
        BrokenCase{"PitchAsText", "\"start\": 300", "\"start\": \"high\"",
                   "presets/test.json:15: /sounds/1/voices/0/pitch/start: expected a number or a "
                   "[min, max] pair from 20 to 20000 Hz, got \"high\""},
        BrokenCase{"MissingDuration", "\"duration\": 0.2, ", "",
                   "presets/test.json:15: /sounds/1/voices/0/duration: missing; expected a number "
                   "or a [min, max] pair from 0.01 to 4 s"},
        BrokenCase{"MissingPitchOfATone", "\"pitch\": { \"start\": 300 },", "",
                   "presets/test.json:15: /sounds/1/voices/0/pitch: missing; expected an object"},
        BrokenCase{"MisspelledField", "\"resonance\": 0.5", "\"resonnance\": 0.5",
                   "presets/test.json:12: /sounds/0/voices/1/filter/resonnance: unknown field "
                   "(expected one of \"cutoffStart\", \"cutoffEnd\", \"resonance\", \"curve\")"},
        BrokenCase{"TooManyVariants", "\"variants\": 3", "\"variants\": 40",
                   "presets/test.json:5: /sounds/0/variants: expected a whole number from 1 to 16, "
                   "got 40"},
        BrokenCase{"NameNotAFileName", "\"name\": \"bonk\"", "\"name\": \"Bonk!\"",
                   "presets/test.json:14: /sounds/1/name: expected a file name of lower-case "
                   "letters, digits and '_', got \"Bonk!\""},
        BrokenCase{"NameTwice", "\"name\": \"bonk\"", "\"name\": \"pop\"",
                   "presets/test.json:14: /sounds/1/name: expected a name of its own; \"pop\" is "
                   "already /sounds/0"},
        BrokenCase{"ResonanceTooHigh", "\"resonance\": 0.5", "\"resonance\": 1.5",
                   "presets/test.json:12: /sounds/0/voices/1/filter/resonance: expected a number "
                   "or a [min, max] pair from 0 to 0.95, got 1.5"}),
    named_cases::CaseName{});

// The first argument is the path to open and the second the name shown in errors. With no text to
// point into, the line is given as 0. The parameterised tests register as Errors/BrokenPreset, so
// this plain test can use the bare suite name.
TEST(BrokenPreset, MissingFileIsNamed) {
  platform::ErrorList errors;
  EXPECT_FALSE(LoadPresets("/nonexistent/effects.json", "presets/effects.json", errors));
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(platform::FormatError(errors[0]),
            "presets/effects.json:0: cannot be read (No such file or directory)");
}

}  // namespace
}  // namespace tools::sound
