#include <benchmark/benchmark.h>

#include <string>

#include "platform/input/input_script_file.h"

namespace {

using namespace platform;

// An input script file of `range(0)` taps written latest first, read and played to its first
// frame (when its actions are put in time order).
void BM_InputScriptLoad(benchmark::State& state) {
  const auto taps = static_cast<int>(state.range(0));
  std::string text = R"({"format": "slimeline-input-script", "version": 1, "actions": [)";
  for (int i = taps; i > 0; --i) {
    text += "{\"at\": " + std::to_string(i * 0.01) + ", \"tap\": [1, 2]}";
    if (i > 1) text += ',';
  }
  text += "]}";
  for (auto _ : state) {
    std::string error;
    auto script = ParseInputScript(text, "bench.json", error);
    if (!script) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(script->FrameAt(0.0));
  }
}
BENCHMARK(BM_InputScriptLoad)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
