#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/music/score.h"

namespace tools::sound {

// Plays `score` once through FluidSynth with the soundfont at `soundFont`, and keeps rendering
// `tailSeconds` past the loop's end with no new notes, so that what still sounds there can be
// folded onto the start. Stereo, interleaved, not normalised. Nullopt and `error` when the
// soundfont cannot be loaded.
std::optional<std::vector<float>> RenderScore(const Score& score,
                                              const std::filesystem::path& soundFont,
                                              int sampleRate, std::string& error);

}  // namespace tools::sound
