#pragma once

#include <benchmark/benchmark.h>

#include "platform/core/scene.h"

namespace bench {

// Runs `warmUpFrames` frames of the scene, then times one 1/60 s frame per iteration and reports
// the heap allocations per timed frame as the counter "allocs_per_frame".
void MeasureSceneFrames(benchmark::State& state, platform::Scene& scene, int warmUpFrames = 3);

}  // namespace bench
