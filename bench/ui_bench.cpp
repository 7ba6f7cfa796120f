/*
 * Measures the UI in two ways: a frame of a busy screen whose text and pointer change each time,
 * and the building of the shared UI resources. The frame benchmark puts a full-screen drag surface
 * beneath a panel of rows, cells and labels, presses the pointer once, then repeats a step that
 * changes one label, moves the pointer and runs a scene frame. The press must come before the
 * repeated step, which only continues a drag already under way.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench/alloc_counter.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/drag_surface.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_resources.h"

namespace {

using namespace platform;

// Passes one point as both anchors, so the element is placed around that point with a size of its
// own. A null parent gives the object no parent transform.
Object& Element(Scene& scene, Object* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  Object& o = scene.CreateObject("element", parent ? &parent->GetTransform() : nullptr);
  RectTransform& rect = o.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  rect.SetSizeDelta(size);
  return o;
}

// A screen like the win screen, made busier: 50 images (panels, buttons, icons, coins) and 10
// outlined labels, under a fading canvas group, over a drag surface the pointer is dragging.
void BM_UiFrame(benchmark::State& state) {
  Scene scene;
  Input& input = scene.System<Input>();
  Canvas& canvas = scene.System<Canvas>();
  canvas.SetScreenSize({1080.0f, 1920.0f});
  canvas.Resources();

  Object& slide = scene.CreateObject("slide");
  UiRect(slide).Stretch();
  slide.AddComponent<Image>().SetColor(Color::Clear());
  slide.AddComponent<DragSurface>().onDrag.Subscribe([](Vec2) {});

  Object& panel = scene.CreateObject("panel");
  UiRect(panel).Stretch();
  panel.AddComponent<CanvasGroup>().SetAlpha(0.9f);
  int images = 0;
  for (int i = 0; i < 10; ++i) {
    // Ten rows 160 apart run from -720 to 720 around the middle of the screen; at 140 high they
    // leave gaps of 20.
    const float y = 160.0f * static_cast<float>(i) - 720.0f;
    Object& row = Element(scene, &panel, Vec2(0.5f), {0.0f, y}, {900.0f, 140.0f});
    row.AddComponent<Image>().SetRoundedRect(30.0f);
    for (int k = 0; k < 4; ++k) {
      // The four cells sit at x = -300, -100, 100 and 300, inside the 900-wide row.
      Object& cell = Element(scene, &row, Vec2(0.5f), {-300.0f + 200.0f * k, 0.0f}, {120, 120});
      Image& image = cell.AddComponent<Image>();
      if (k == 0) {
        image.SetSprite(SpriteId::ButtonFace);
        image.SetType(Image::Type::Sliced);
        cell.AddComponent<Button>();
      } else {
        image.SetSprite(k == 1 ? SpriteId::Coin : k == 2 ? SpriteId::Star : SpriteId::Play);
        image.SetPreserveAspect(true);
      }
    }
    // One image for the row and four for its cells, which makes 50 after ten rows. The transparent
    // image of the drag surface is not included.
    images += 5;
  }
  std::vector<Label*> labels;
  for (int i = 0; i < 10; ++i) {
    Object& o = Element(scene, &panel, Vec2(0.5f), {200.0f, 160.0f * i - 720.0f}, {400, 100});
    Label& label = o.AddComponent<Label>();
    label.SetFontSize(72.0f);
    label.SetOutline(Color::Black(), 5.0f);
    label.SetShadow(Color(0, 0, 0, 0.4f), {0.0f, 6.0f});
    label.SetText("100000<sprite index=0>");
    labels.push_back(&label);
  }
  benchmark::DoNotOptimize(images);

  // Drawn every frame, as a window would: the canvas builds its draw list in each frame.
  benchmark::DoNotOptimize(canvas.DrawList());

  PointerState pointer;
  pointer.present = pointer.down = pointer.wentDown = true;
  // The rows reach 720 + 70 = 790 from the middle of the screen, while y = 1800 is 840 from it, so
  // the press misses the rows and their buttons and can reach the drag surface.
  pointer.position = {540.0f, 1800.0f};
  input.SetPointer(pointer);
  scene.Frame(1.0 / 60.0);
  // The press lasts a single frame; from here on the pointer is merely held down, so its movement
  // counts as dragging.
  pointer.wentDown = false;

  char buffer[64];
  int coins = 100000;
  const auto frame = [&] {
    // Formatting into the stack buffer keeps the benchmark's own text out of the allocation count.
    // No terminator is written, so the length comes from the end pointer: "100001<sprite index=0>"
    // gives 22 characters.
    const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}<sprite index=0>", ++coins).out;
    labels[3]->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    // The pointer moves on every frame, one unit at a time from 540 to 739, then jumps back to
    // 540.
    pointer.position.x = 540.0f + static_cast<float>(coins % 200);
    input.SetPointer(pointer);
    scene.Frame(1.0 / 60.0);
  };
  for (int i = 0; i < 3; ++i) frame();

  bench::AllocationScope allocations;
  std::int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(frames);
  // Taken from the draw list as it stands after the last frame, not averaged over the run.
  state.counters["vertices"] = static_cast<double>(canvas.DrawList().vertices.size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Start-up cost of the UI: rasterising the font's glyph atlas and drawing the sprite atlas.
void BM_UiResourcesBuild(benchmark::State& state) {
  // Handing over the result keeps the compiler from dropping the build as unused work.
  for (auto _ : state) benchmark::DoNotOptimize(platform::UiResources::Build());
}
BENCHMARK(BM_UiResourcesBuild)->Unit(benchmark::kMillisecond);

}  // namespace
