// Input recordings: whatever the file, it loads or is refused with "file:line: ..." ; each line
// that reads as a frame writes back as a line that reads as the same frame.

#include "platform/input/input_recording.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  static const fuzz::ScratchFolder folder;
  const std::string_view text = fuzz::AsText(data, size);
  folder.Write("recording.jsonl", text);
  const std::string path = (folder.Root() / "recording.jsonl").string();

  std::string error;
  const auto frames = platform::LoadInputRecording(path, error);
  if (frames) {
    FUZZ_CHECK(static_cast<int>(frames->size()) < fuzz::LineCount(text), "more frames than lines");
    // Saved and loaded again, a recording is the same frames.
    FUZZ_CHECK(platform::SaveInputRecording(path, *frames, error), error);
    const auto again = platform::LoadInputRecording(path, error);
    FUZZ_CHECK(again && *again == *frames, error);
    return 0;
  }
  FUZZ_CHECK(error.starts_with(path + ":"), error);
  const int badLine = std::atoi(error.c_str() + path.size() + 1);
  FUZZ_CHECK(badLine >= 1 && badLine <= fuzz::LineCount(text), error);

  // The load stopped at its first bad line: the lines after it on their own, so that they are
  // read too.
  std::size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    if (number <= badLine) continue;
    std::string lineError;
    const auto frame = platform::ParseRecordedFrame(line, lineError);
    if (!frame) {
      FUZZ_CHECK(!lineError.empty(), line);
      continue;
    }
    const std::string written = platform::FormatRecordedFrame(*frame);
    const auto reread = platform::ParseRecordedFrame(written, lineError);
    FUZZ_CHECK(reread && *reread == *frame, written + ": " + lineError);
  }
  return 0;
}
