#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_types.h"

namespace {

using namespace platform;

// A screen as designers write them: a fading panel over a backdrop, a title, and a column of
// `buttons` rounded buttons with a caption each (four elements per button).
std::string ScreenTemplate(int buttons) {
  std::string text = R"({"format": "slimeline-template", "version": 1, "name": "Screen",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup", "alpha": 0.9},
      {"type": "Image", "color": "#FFE0F080", "raycastTarget": false}],
    "children": [
      {"name": "Title", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
         "anchoredPosition": [0, 200], "sizeDelta": [900, 200]},
        {"type": "Label", "text": "Level 12", "fontSize": 120, "outlineWidth": 6}]})";
  for (int i = 0; i < buttons; ++i) {
    text += R"(, {"name": "Button)" + std::to_string(i) + R"(", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, )" +
            std::to_string(-600 + 220 * i) + R"(], "sizeDelta": [600, 180]},
        {"type": "Image", "color": "#40C060", "roundedRadius": 48},
        {"type": "Button"}],
      "children": [{"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Label", "text": "{0}<sprite index=0>", "fontSize": 72, "shrinkToFit": true,
         "outlineColor": "#205030", "outlineWidth": 4}]}]})";
  }
  return text + "]}";
}

struct ScreenFixture {
  ScreenFixture() {
    RegisterUiTypes(registry);
    dir = std::filesystem::temp_directory_path() / "slimeline-bindings-bench";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "screen.json") << ScreenTemplate(6);
    store = std::make_unique<AssetStore>(ContentPaths(dir), registry);
  }
  ~ScreenFixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The loaded screen, or nothing (and the benchmark skipped with the loader's errors).
  const Template* LoadScreen(benchmark::State& state) {
    ErrorList errors;
    const Template* screen = store->LoadTemplate("screen", errors);
    if (!screen) state.SkipWithError(errors.ToString().c_str());
    return screen;
  }

  Registry registry;
  std::filesystem::path dir;
  std::unique_ptr<AssetStore> store;
};

// Building (and destroying) one copy of a loaded six-button screen: 26 elements, every value
// written through its component's setter.
void BM_InstantiateScreen(benchmark::State& state) {
  ScreenFixture fixture;
  const Template* screen = fixture.LoadScreen(state);
  if (!screen) return;
  Scene scene;
  scene.System<Canvas>().SetScreenSize({1080.0f, 1920.0f});
  for (auto _ : state) {
    Object& root = Instantiate(*screen, scene);
    scene.DestroyImmediate(root);
  }
}
BENCHMARK(BM_InstantiateScreen)->Unit(benchmark::kMicrosecond);

// A steady frame of that screen loaded from data, the pointer down over a button: layout,
// hit testing and the draw list.
void BM_LoadedScreenFrame(benchmark::State& state) {
  ScreenFixture fixture;
  const Template* screen = fixture.LoadScreen(state);
  if (!screen) return;
  Scene scene;
  scene.System<Canvas>().SetScreenSize({1080.0f, 1920.0f});
  Instantiate(*screen, scene);
  PointerState pointer;
  pointer.present = true;
  pointer.down = true;
  pointer.position = {540.0f, 960.0f - 600.0f + 220.0f};
  scene.System<Input>().SetPointer(pointer);
  for (int i = 0; i < 10; ++i) scene.Frame(1.0 / 60.0);

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    scene.Frame(1.0 / 60.0);
    allocations += scope.Count();
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadedScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
