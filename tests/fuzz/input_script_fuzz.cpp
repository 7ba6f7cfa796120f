// Input scripts: whatever the text, it is refused with a message naming the source, or it plays
// to its end with every pointer position finite.

#include <cmath>

#include "platform/input/input_script_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  const std::string text(fuzz::AsText(data, size));
  std::string error;
  std::optional<platform::InputScript> script = platform::ParseInputScript(text, "fuzz", error);
  if (!script) {
    FUZZ_CHECK(error.starts_with("fuzz"), error);
    return 0;
  }
  FUZZ_CHECK(error.empty(), error);
  const double end = script->EndTime();
  FUZZ_CHECK(std::isfinite(end) && end >= 0.0, std::to_string(end));
  // A few frames over the whole script, then one past its end.
  constexpr int FRAMES = 50;
  for (int i = 0; i <= FRAMES; ++i) {
    const platform::InputFrame frame = script->FrameAt(end * i / FRAMES);
    const platform::PointerState& p = frame.pointer;
    FUZZ_CHECK(std::isfinite(p.position.x) && std::isfinite(p.position.y), "pointer position");
    FUZZ_CHECK(std::isfinite(p.delta.x) && std::isfinite(p.delta.y), "pointer delta");
  }
  script->FrameAt(end + 1.0);
  FUZZ_CHECK(script->Finished(), "actions left after the end");
  return 0;
}
