/*
 * Measures two costs of a level loaded from files: placing and removing a copy of it, and running
 * a settled frame in which one tube changes shape. Both benchmarks take the same path: a fixture
 * registers the component types and writes the level and its materials as JSON into a temporary
 * directory, an asset store over that directory loads the template, and Instantiate turns it into
 * objects in a scene. The fixture is declared before the store, so the registry and the files
 * outlive it. Loading and warm-up stay outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/path/path.h"
#include "platform/path/path_types.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"

namespace {

using namespace platform;

// A level's scenery as designers write it: a camera, a sun, a road along a curving path drawn
// through its path mesh, a slime tube, and `props` primitives that share four meshes and two
// materials.
std::string LevelTemplate(int props) {
  // The children array and the root object are left open here: the loop appends to the array and
  // the return statement closes both.
  std::string text = R"({"format": "slimeline-template", "version": 1, "name": "Level",
    "children": [
      {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 4, -8],
       "rotation": [15, 0, 0]}, "components": [{"type": "Camera"}]},
      {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [{"type": "Light"}]},
      {"name": "Road", "components": [
        {"type": "Path", "points": [{"position": [0, 0, 0]}, {"position": [3, 0, 40]},
          {"position": [-3, 0, 80]}, {"position": [0, 0, 120]}]},
        {"type": "PathMesh", "desc": {"radius": 3, "road": {"kerbColor": "#FF5A8C"}}},
        {"type": "MeshRenderer", "materials": ["road"]},
        {"type": "PathMeshRenderer"}]},
      {"name": "Body", "components": [
        {"type": "Path", "points": [{"position": [0, 0, 2]}, {"position": [0, 1, 2]},
          {"position": [0, 2, 2]}]},
        {"type": "PathMesh", "desc": {"radius": 0.4}},
        {"type": "MeshRenderer", "materials": ["candy", "road"]},
        {"type": "PathMeshRenderer"}]})";
  // Meshes repeat every four props and materials every two, so a given mesh always comes with the
  // same material: the rounded box and the cylinder with road, the sphere and the gem with candy.
  const char* meshes[] = {R"({"primitive": "roundedBox", "size": [2, 1, 0.5], "radius": 0.15})",
                          R"({"primitive": "sphere", "radius": 0.4})",
                          R"({"primitive": "cylinder", "radius": 0.3, "height": 1.5})",
                          R"({"primitive": "gem", "flatShaded": true})"};
  for (int i = 0; i < props; ++i) {
    // Each prop brings its own leading comma because Body always precedes it, which keeps the JSON
    // valid even for zero props. The x position cycles through -1, 0 and 1 while z grows by 3:
    // prop 4 stands at x = 0, z = 16.
    text += R"(, {"name": "Prop", "transform": {"position": [)" + std::to_string(i % 3 - 1) +
            ", 0.5, " + std::to_string(4 + i * 3) + R"(]}, "components": [
        {"type": "MeshRenderer", "mesh": )" +
            meshes[i % 4] + R"(, "materials": [")" + (i % 2 ? "candy" : "road") + R"("]}]})";
  }
  return text + "]}";
}

struct LevelFixture {
  LevelFixture() {
    RegisterPathTypes(registry);
    RegisterRenderTypes(registry);
    dir = std::filesystem::temp_directory_path() / "slimeline-render-types-bench";
    std::filesystem::create_directories(dir);
    // Each stream is a temporary that closes its file at the end of the statement, so the content
    // is on disk before a store reads it. The file names match the names asked for: "level" in
    // LoadTemplate, "road" and "candy" in the materials lists.
    std::ofstream(dir / "level.json") << LevelTemplate(30);
    std::ofstream(dir / "road.json") << R"({"format": "slimeline-material", "version": 1,
      "colors": {"_BaseColor": "#F4F0F8"}})";
    std::ofstream(dir / "candy.json") << R"({"format": "slimeline-material", "version": 1,
      "shader": "pickup", "colors": {"_BaseColor": "#FF6FA8"}, "floats": {"_Smoothness": 0.8}})";
  }
  ~LevelFixture() {
    // With an error code, file-system errors are not thrown; an exception leaving a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Registry registry;
  std::filesystem::path dir;
};

// Placing (and removing) one copy of the loaded level: 34 objects, meshes found by description,
// both path meshes built.
void BM_InstantiateRenderedLevel(benchmark::State& state) {
  LevelFixture fixture;
  AssetStore store(ContentPaths(fixture.dir), fixture.registry);
  ErrorList errors;
  const Template* level = store.LoadTemplate("level", errors);
  if (!level) {
    state.SkipWithError(errors.ToString().c_str());
    return;
  }
  Scene scene;
  for (auto _ : state) {
    Object& root = Instantiate(*level, scene);
    // Removed within the same iteration, so each one starts from an equally empty scene. No frame
    // runs in this loop that could carry out a postponed removal.
    scene.DestroyImmediate(root);
  }
}
BENCHMARK(BM_InstantiateRenderedLevel)->Unit(benchmark::kMicrosecond);

// A steady frame of that level: the body's path sways every frame, so its tube is rebuilt into
// the drawn mesh; the road stays put and costs a comparison; the null back end plans the frame.
void BM_RenderedLevelFrame(benchmark::State& state) {
  LevelFixture fixture;
  AssetStore store(ContentPaths(fixture.dir), fixture.registry);
  ErrorList errors;
  const Template* level = store.LoadTemplate("level", errors);
  if (!level) {
    state.SkipWithError(errors.ToString().c_str());
    return;
  }
  Scene scene;
  Object& root = Instantiate(*level, scene);
  // Neither lookup is checked, so the template must keep a child named Body that has a Path.
  Path& body = *root.FindChild("Body")->GetComponent<Path>();
  auto renderer = CreateNullRenderer();
  int frame = 0;
  const auto step = [&] {
    // Point 2 is the last of the body's three points. Only its x changes, between -0.5 and 0.5; at
    // 0.1 radians a frame one full sway takes about 63 frames.
    ControlPoint head = body.Point(2);
    head.position.x = 0.5f * std::sin(0.1f * static_cast<float>(frame++));
    body.SetPoint(2, head);
    scene.Frame(1.0 / 60.0);
    renderer->Render(scene, nullptr);
  };
  // Sixty steps take the sway past both extremes, near frames 16 and 47, so buffers that grow with
  // the tube's shape do so before counting starts.
  for (int i = 0; i < 60; ++i) step();

  std::uint64_t allocations = 0;
  for (auto _ : state) {
    // A fresh scope per iteration counts just the step; the sum is divided by the iteration count
    // after the loop.
    bench::AllocationScope scope;
    step();
    allocations += scope.Count();
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
  state.counters["triangles"] = static_cast<double>(renderer->Stats().triangles);
}
BENCHMARK(BM_RenderedLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
