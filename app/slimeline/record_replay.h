#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/autoplay/autoplay.h"
#include "game/autoplay/run_recording.h"
#include "platform/core/scene.h"
#include "platform/input/input_recording.h"

namespace app {

// Reads --replay's file and starts the run as it was recorded: the recording's level and seed
// fill in --level and --seed where they were not given. Flags that contradict the recording are an
// error (a replay of another level or seed can only diverge). On failure `error` says why.
std::optional<platform::InputRecording> LoadReplay(const std::string& path,
                                                   std::optional<int>& level, std::uint64_t& seed,
                                                   bool seedGiven, std::string& error);

// Plays a replay headless as it was recorded and prints its result line (an autoplay recording)
// and state line, then where it diverged if it did. Returns the exit status: 0 when it reproduced
// the recording, 1 when not.
int ReplayHeadless(platform::Scene& scene, const platform::InputRecording& recording,
                   const std::string& path, game::AutoplayDesc desc);

// Starts --record's file for a run of the current level; nothing when the flag was not given.
// Returns false (with `error`) when the file cannot be written.
bool StartRecording(game::RunRecorder& recorder, const std::string& path,
                    const platform::RecordingHeader& header, std::string& error);

}  // namespace app
