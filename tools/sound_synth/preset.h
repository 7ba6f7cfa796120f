#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/data_error.h"
#include "tools/sound_synth/json_fields.h"
#include "tools/sound_synth/synth.h"

namespace tools::sound {

// A voice as written in a preset: every number a range that each variant draws from.
struct VoicePreset {
  Wave wave = Wave::Sine;
  Range level{1, 1};
  Range delay{0, 0};
  Range duration{0.2, 0.2};
  Range duty{0.5, 0.5};
  Range pitchStart{440, 440};
  std::optional<Range> pitchEnd;  // none: the pitch holds
  Range pitchCurve{1, 1};
  Range vibratoRate{0, 0};
  Range vibratoDepth{0, 0};
  Range attack{0.005, 0.005};
  Range decay{0.1, 0.1};
  Range sustain{0.5, 0.5};
  Range release{0.1, 0.1};
  bool hasFilter = false;
  Range cutoffStart{4000, 4000};
  std::optional<Range> cutoffEnd;
  Range resonance{0, 0};
  Range cutoffCurve{1, 1};
};

struct SoundPreset {
  std::string name;  // files are name_1.ogg, name_2.ogg...
  int variants = 1;
  std::uint64_t seed = 1;
  Range pitchScale{1, 1};  // one draw per variant, applied to every voice: the family stays in tune
  std::vector<VoicePreset> voices;
};

struct PresetFile {
  int sampleRate = 44100;
  double peakDb = -6;
  double quality = 0.5;  // Vorbis quality, 0 (smallest) to 1 (best)
  std::vector<SoundPreset> sounds;
};

inline constexpr const char* PRESET_FORMAT = "slimeline-sound-presets";

// Reads a preset file. `file` is the name shown in messages. Nullopt when anything is wrong,
// with every problem in `errors`.
std::optional<PresetFile> ParsePresets(std::string_view text, const std::string& file,
                                       platform::ErrorList& errors);
std::optional<PresetFile> LoadPresets(const std::filesystem::path& path, const std::string& file,
                                      platform::ErrorList& errors);

// Variant `variant` (0-based) of a preset: the same preset and variant give the same sound.
Sound DrawVariant(const SoundPreset& preset, int variant);

}  // namespace tools::sound
