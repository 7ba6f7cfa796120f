/*
 * Turns a JSON preset file into checked ranges, and those ranges into the definite numbers of one
 * sound variant. LoadPresets reads the text and ParsePresets walks it down through ReadSound and
 * ReadVoice, sharing one JsonFields so that errors from the whole file are gathered before it is
 * refused. DrawVariant is a separate later step that works on an accepted preset and draws from a
 * random source seeded by the preset's seed and the variant number. The order of its draws is part
 * of the result: moving one changes existing sounds.
 */
#include "tools/sound_synth/preset.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/data/json_document.h"
#include "tools/sound_synth/sound_random.h"

namespace tools::sound {
namespace {

using platform::Json;

// The limits for pitches and filter cutoffs alike.
constexpr Range HEARING_HZ{20, 20000};
constexpr Range SECONDS{0, 4};
constexpr Range UNIT{0, 1};

// A new name here also belongs in the error text in ReadVoice, which spells out the accepted ones.
std::optional<Wave> WaveNamed(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return std::nullopt;
}

// Reads one voice, with `at` as its pointer for messages. Parts that are left out keep the
// defaults of VoicePreset. After an error the voice is still returned, but ParseJsonFile then
// discards the whole file.
VoicePreset ReadVoice(JsonFields& fields, const Json& voice, const std::string& at) {
  VoicePreset out;
  // A field read below must be listed here as well, or files that use it are refused as having an
  // unknown field.
  fields.CheckKeys(
      voice, at,
      {"wave", "level", "delay", "duration", "duty", "pitch", "vibrato", "envelope", "filter"});
  const std::string waveName = fields.String(voice, at, "wave", std::nullopt);
  if (const std::optional<Wave> wave = WaveNamed(waveName)) {
    out.wave = *wave;
  } else if (voice.contains("wave") && voice["wave"].is_string()) {
    // String has already reported a missing or non-string wave, so only a string with an unknown
    // name is reported here; otherwise one mistake would give two errors.
    fields.Error(FieldPointer(at, "wave"),
                 fmt::format("expected \"sine\", \"triangle\", \"square\", \"saw\" or \"noise\", "
                             "got \"{}\"",
                             waveName));
  }
  out.level = fields.RangeOf(voice, at, "level", UNIT, Range{1, 1});
  out.delay = fields.RangeOf(voice, at, "delay", SECONDS, Range{0, 0}, "s");
  // No fallback, so a duration must be given, and its lower limit of 0.01 s rules out a voice of
  // no length.
  out.duration = fields.RangeOf(voice, at, "duration", {0.01, 4}, std::nullopt, "s");
  out.duty = fields.RangeOf(voice, at, "duty", {0.05, 0.95}, Range{0.5, 0.5});

  // Only noise may leave the pitch out, which is why the wave is read first. A noise voice that
  // does give one still has it checked and stored.
  if (const Json* pitch = fields.Object(voice, at, "pitch", out.wave != Wave::Noise)) {
    const std::string p = FieldPointer(at, "pitch");
    fields.CheckKeys(*pitch, p, {"start", "end", "curve"});
    out.pitchStart = fields.RangeOf(*pitch, p, "start", HEARING_HZ, std::nullopt, "Hz");
    // RangeOf cannot say "absent", so the key is tested first. Without "end", pitchEnd stays
    // empty, which DrawVariant takes to mean a constant pitch.
    if (pitch->contains("end"))
      out.pitchEnd = fields.RangeOf(*pitch, p, "end", HEARING_HZ, {}, "Hz");
    out.pitchCurve = fields.RangeOf(*pitch, p, "curve", {0.1, 10}, Range{1, 1});
  }
  // Vibrato is optional as a whole, but once present it needs both rate and depth.
  if (const Json* vibrato = fields.Object(voice, at, "vibrato", false)) {
    const std::string p = FieldPointer(at, "vibrato");
    fields.CheckKeys(*vibrato, p, {"rate", "depth"});
    out.vibratoRate = fields.RangeOf(*vibrato, p, "rate", {0, 40}, std::nullopt, "Hz");
    out.vibratoDepth = fields.RangeOf(*vibrato, p, "depth", {0, 0.5}, std::nullopt);
  }
  if (const Json* envelope = fields.Object(voice, at, "envelope", true)) {
    const std::string p = FieldPointer(at, "envelope");
    fields.CheckKeys(*envelope, p, {"attack", "decay", "sustain", "release"});
    out.attack = fields.RangeOf(*envelope, p, "attack", SECONDS, std::nullopt, "s");
    out.decay = fields.RangeOf(*envelope, p, "decay", SECONDS, Range{0, 0}, "s");
    // Sustain is a level from 0 to 1, unlike the other three envelope fields, which are times in
    // seconds.
    out.sustain = fields.RangeOf(*envelope, p, "sustain", UNIT, Range{1, 1});
    out.release = fields.RangeOf(*envelope, p, "release", {0.001, 4}, std::nullopt, "s");
  }
  if (const Json* filter = fields.Object(voice, at, "filter", false)) {
    const std::string p = FieldPointer(at, "filter");
    fields.CheckKeys(*filter, p, {"cutoffStart", "cutoffEnd", "resonance", "curve"});
    // The presence of the object alone switches the filter on; DrawVariant tests this flag and not
    // the cutoff values.
    out.hasFilter = true;
    out.cutoffStart = fields.RangeOf(*filter, p, "cutoffStart", HEARING_HZ, std::nullopt, "Hz");
    if (filter->contains("cutoffEnd")) {
      out.cutoffEnd = fields.RangeOf(*filter, p, "cutoffEnd", HEARING_HZ, {}, "Hz");
    }
    out.resonance = fields.RangeOf(*filter, p, "resonance", {0, 0.95}, Range{0, 0});
    out.cutoffCurve = fields.RangeOf(*filter, p, "curve", {0.1, 10}, Range{1, 1});
  }
  return out;
}

SoundPreset ReadSound(JsonFields& fields, const Json& sound, const std::string& at) {
  SoundPreset out;
  fields.CheckKeys(sound, at, {"name", "variants", "seed", "pitchScale", "voices"});
  out.name = fields.String(sound, at, "name", std::nullopt);
  // The name has to work as a file name: "auch" or "hit_2" pass, while "Auch", "a b" and "a/b" do
  // not. An empty string needs its own test because find_first_not_of finds nothing wrong in it.
  const bool plainName =
      !out.name.empty() &&
      out.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
  // As with the wave, a missing name or one of the wrong kind was already reported by String.
  if (sound.contains("name") && sound["name"].is_string() && !plainName) {
    fields.Error(FieldPointer(at, "name"),
                 fmt::format("expected a file name of lower-case letters, digits and '_', got "
                             "\"{}\"",
                             out.name));
  }
  // Neither the variant count nor the seed has a default, so both must be written in the file.
  out.variants = fields.Integer(sound, at, "variants", 1, 16, std::nullopt);
  out.seed =
      static_cast<std::uint64_t>(fields.Integer(sound, at, "seed", 0, 1 << 30, std::nullopt));
  out.pitchScale = fields.RangeOf(sound, at, "pitchScale", {0.25, 4}, Range{1, 1});
  if (const Json* voices = fields.Array(sound, at, "voices", true)) {
    const std::string p = FieldPointer(at, "voices");
    // A wrong count does not stop the reading, so mistakes inside the voices are listed in the
    // same pass.
    if (voices->empty() || voices->size() > 8) {
      fields.Error(p, fmt::format("expected 1 to 8 voices, got {}", voices->size()));
    }
    for (std::size_t i = 0; i < voices->size(); ++i) {
      const std::string v = IndexPointer(p, i);
      if (!(*voices)[i].is_object()) {
        fields.Error(
            v, fmt::format("expected an object, got {}", platform::JsonKindName((*voices)[i])));
        // Field lookups need an object, so any other element is reported and left out.
        continue;
      }
      out.voices.push_back(ReadVoice(fields, (*voices)[i], v));
    }
  }
  return out;
}

double Draw(SoundRandom& random, Range range) { return random.Between(range.min, range.max); }

}  // namespace

// Sample rate, peak and quality fall back to 44100 Hz, -6 dBFS and 0.5, while the sounds array is
// required. The lambda only fills in the value; ParseJsonFile checks the header before it and the
// collected errors after it.
std::optional<PresetFile> ParsePresets(std::string_view text, const std::string& file,
                                       platform::ErrorList& errors) {
  return ParseJsonFile<
      PresetFile>(text, file, PRESET_FORMAT, errors, [](JsonFields& fields, const Json& root) {
    PresetFile out;
    fields.CheckKeys(root, "", {"format", "version", "sampleRate", "peakDb", "quality", "sounds"});
    out.sampleRate = fields.Integer(root, "", "sampleRate", 8000, 96000, 44100);
    out.peakDb = fields.Number(root, "", "peakDb", {-40, -0.1}, -6, "dBFS");
    out.quality = fields.Number(root, "", "quality", UNIT, 0.5);
    if (const Json* sounds = fields.Array(root, "", "sounds", true)) {
      for (std::size_t i = 0; i < sounds->size(); ++i) {
        const std::string at = IndexPointer("/sounds", i);
        if (!(*sounds)[i].is_object()) {
          fields.Error(
              at, fmt::format("expected an object, got {}", platform::JsonKindName((*sounds)[i])));
          continue;
        }
        out.sounds.push_back(ReadSound(fields, (*sounds)[i], at));
        // Compares the sound just added with the ones before it; j + 1 < size leaves out the sound
        // itself. A third sound of the same name is reported twice, once for each earlier one.
        for (std::size_t j = 0; j + 1 < out.sounds.size(); ++j) {
          if (out.sounds[j].name == out.sounds.back().name) {
            fields.Error(FieldPointer(at, "name"),
                         fmt::format("expected a name of its own; \"{}\" is already /sounds/{}",
                                     out.sounds.back().name, j));
          }
        }
      }
    }
    return out;
  });
}

// `path` is opened, `file` is the name that errors show. An unreadable file ends here, with its
// error already added by ReadTextFile.
std::optional<PresetFile> LoadPresets(const std::filesystem::path& path, const std::string& file,
                                      platform::ErrorList& errors) {
  const std::optional<std::string> text = ReadTextFile(path, file, errors);
  if (!text) return std::nullopt;
  return ParsePresets(*text, file, errors);
}

Sound DrawVariant(const SoundPreset& preset, int variant) {
  // Every range is drawn, in a fixed order, whether or not it is a single value: changing one
  // voice's numbers leaves the other voices' draws alone.
  SoundRandom random(VariantSeed(preset.seed, variant));
  Sound sound;
  // Drawn once per variant and applied to each voice's start and end, so the voices keep their
  // intervals: a scale of 1.1 takes 200 and 400 Hz to 220 and 440 Hz.
  const double pitchScale = Draw(random, preset.pitchScale);
  for (const VoicePreset& p : preset.voices) {
    Voice v;
    v.wave = p.wave;
    v.level = Draw(random, p.level);
    v.delay = Draw(random, p.delay);
    v.duration = Draw(random, p.duration);
    v.duty = Draw(random, p.duty);
    v.pitch.startHz = Draw(random, p.pitchStart) * pitchScale;
    // Without an end, the start range is drawn a second time just to keep the number of draws the
    // same, and the result is dropped. Using it would bend a constant pitch: from a range of 400
    // to 500, the draws might be 420 and 470, but endHz must be 420.
    const double end = Draw(random, p.pitchEnd.value_or(p.pitchStart)) * pitchScale;
    v.pitch.endHz = p.pitchEnd ? end : v.pitch.startHz;
    v.pitch.curve = Draw(random, p.pitchCurve);
    v.vibrato.rateHz = Draw(random, p.vibratoRate);
    v.vibrato.depth = Draw(random, p.vibratoDepth);
    v.envelope.attack = Draw(random, p.attack);
    v.envelope.decay = Draw(random, p.decay);
    v.envelope.sustain = Draw(random, p.sustain);
    v.envelope.release = Draw(random, p.release);
    const double cutoffStart = Draw(random, p.cutoffStart);
    // The same scheme as for the pitch: an absent end still takes its draw, then gives way to the
    // start value.
    const double cutoffEndDraw = Draw(random, p.cutoffEnd.value_or(p.cutoffStart));
    const double cutoffEnd = p.cutoffEnd ? cutoffEndDraw : cutoffStart;
    const double resonance = Draw(random, p.resonance);
    const double cutoffCurve = Draw(random, p.cutoffCurve);
    // The four filter draws above happen even for a voice without a filter, so adding or removing
    // one does not shift the draws that follow.
    if (p.hasFilter) v.filter = LowPass{cutoffStart, cutoffEnd, resonance, cutoffCurve};
    sound.voices.push_back(v);
  }
  // Taken after the draws of the voices, so a change in the number of voices moves this seed too.
  sound.noiseSeed = random.NextBits();
  return sound;
}

}  // namespace tools::sound
