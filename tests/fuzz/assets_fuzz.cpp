// The data assets: whatever the file, loading it as an asset of the content folder ends with an
// asset that keeps its stated limits or with errors placed in the file. Its "format" picks the
// loader: game data, templates, materials, animation clips.

#include <cmath>

#include "platform/anim/anim_clip_asset.h"
#include "tests/fuzz/content_support.h"

namespace {

void CheckClip(const platform::AnimClip& clip) {
  using platform::AnimClipAsset;
  FUZZ_CHECK(
      std::isfinite(clip.length) && clip.length >= 0.0f && clip.length <= AnimClipAsset::MAX_LENGTH,
      std::to_string(clip.length));
  FUZZ_CHECK(clip.curves.size() <= AnimClipAsset::MAX_CURVES, "too many curves");
  for (const platform::AnimCurve& curve : clip.curves) {
    FUZZ_CHECK(!curve.keys.empty() && curve.keys.size() <= AnimClipAsset::MAX_KEYS, curve.target);
    for (std::size_t i = 1; i < curve.keys.size(); ++i) {
      FUZZ_CHECK(curve.keys[i - 1].time <= curve.keys[i].time,
                 curve.target + ": keys out of order");
    }
    for (const double elapsed : {-1.0, 0.0, 0.37, 1.0, 1e6}) {
      const float time = platform::ClipTime(clip, elapsed * clip.length);
      FUZZ_CHECK(time >= 0.0f && time <= clip.length, std::to_string(time));
      const platform::Vec3 value = platform::SampleCurve(curve.keys, time);
      FUZZ_CHECK(std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z),
                 curve.target + ": a sample is not finite");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  static const fuzz::FuzzContent content;
  const fuzz::LineCounts lines = content.Write({{"data/fuzz.json", fuzz::AsText(data, size)}});

  platform::AssetStore store(platform::ContentPaths(content.Root()), fuzz::GameRegistry());
  platform::ErrorList errors;
  const platform::Asset* asset = store.Load("data/fuzz", errors);
  fuzz::CheckErrors(errors, lines);
  FUZZ_CHECK((asset == nullptr) == !errors.Empty(), errors.ToString());
  if (const auto* clip = dynamic_cast<const platform::AnimClipAsset*>(asset))
    CheckClip(clip->Clip());
  return 0;
}
