// The template and level loader: a content folder of templates placed in templates (and, when
// the input has a scene.json, the scene that places them) is loaded as the level tool loads it.
// Whatever the files say, the load ends with the asset or with errors placed in the files.

#include "platform/data/scene_loader.h"
#include "platform/data/template.h"
#include "tests/fuzz/content_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLogs();
  static const fuzz::FuzzContent content;
  const std::vector<fuzz::BundleFile> files =
      fuzz::SplitBundle(fuzz::AsText(data, size), "templates/t.json");
  const fuzz::LineCounts lines = content.Write(files);

  platform::AssetStore store(platform::ContentPaths(content.Root()), fuzz::GameRegistry());
  const bool hasScene = std::any_of(
      files.begin(), files.end(), [](const fuzz::BundleFile& f) { return f.name == "scene.json"; });
  if (hasScene) fuzz::CheckErrors(platform::CheckScene(store), lines);

  for (const fuzz::BundleFile& file : files) {
    if (file.name == "scene.json") continue;
    const std::string name = file.name.substr(0, file.name.size() - 5);
    platform::ErrorList first;
    const platform::Asset* asset = store.Load(name, first);
    fuzz::CheckErrors(first, lines);
    FUZZ_CHECK((asset == nullptr) == !first.Empty(), name + ": " + first.ToString());
    // Asked again, the store gives the same answer from what it kept.
    platform::ErrorList again;
    FUZZ_CHECK(store.Load(name, again) == asset, name);
    FUZZ_CHECK(again.Errors() == first.Errors(), name + ": " + again.ToString());
  }
  return 0;
}
