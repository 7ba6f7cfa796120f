#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"

namespace {

using namespace platform;

class Spinner final : public Component {
 public:
  float speed = 0.0f;
  Color tint;
  Vec3 axis{0.0f, 1.0f, 0.0f};
  Ref<Transform> pivot;
};

// A level-sized template: `count` objects in rows of ten under one root, each with a component
// that has a number, a colour, a vector and a reference to its row.
std::string LevelTemplate(int count) {
  std::string text = R"({"format": "slimeline-template", "version": 1, "name": "Level",
    "children": [)";
  int made = 1;
  for (int row = 0; made < count; ++row) {
    if (row > 0) text += ",";
    text += R"({"name": "Row)" + std::to_string(row) + R"(", "children": [)";
    ++made;
    for (int i = 0; i < 10 && made < count; ++i, ++made) {
      if (i > 0) text += ",";
      text += R"({"name": "Item)" + std::to_string(i) + R"(", "transform": {"position": [1, 0, )" +
              std::to_string(i) +
              R"(], "rotation": [0, 45, 0]}, "components": [{"type": "Spinner", "speed": 2.5,
              "tint": "#FFAA00", "axis": [0, 1, 0], "pivot": "Row)" +
              std::to_string(row) + R"("}]})";
    }
    text += "]}";
  }
  return text + "]}";
}

struct Fixture {
  Fixture() {
    registry.Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("tint", &Spinner::tint)
        .Field("axis", &Spinner::axis)
        .Field("pivot", &Spinner::pivot);
    dir = std::filesystem::temp_directory_path() / "slimeline-data-bench";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "level.json") << LevelTemplate(200);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Registry registry;
  std::filesystem::path dir;
};

// Reading, checking and caching a 200-object template from its file.
void BM_LoadTemplate(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) {
    AssetStore store(ContentPaths(fixture.dir), fixture.registry);
    ErrorList errors;
    const Template* loaded = store.LoadTemplate("level", errors);
    if (!loaded) state.SkipWithError(errors.ToString().c_str());
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMicrosecond);

// Building one more copy of a cached 200-object template (and destroying it).
void BM_InstantiateTemplate(benchmark::State& state) {
  Fixture fixture;
  AssetStore store(ContentPaths(fixture.dir), fixture.registry);
  ErrorList errors;
  const Template* loaded = store.LoadTemplate("level", errors);
  if (!loaded) {
    state.SkipWithError(errors.ToString().c_str());
    return;
  }
  Scene scene;
  for (auto _ : state) {
    Object& root = Instantiate(*loaded, scene);
    scene.DestroyImmediate(root);
  }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// A generated template where every one of `range(0)` components names an unknown type: reading
// it and gathering its errors (each distinct, the first hundred shown).
void BM_ContentErrors(benchmark::State& state) {
  Fixture fixture;
  const auto count = static_cast<int>(state.range(0));
  std::string text = R"({"format": "slimeline-template", "version": 1, "components": [)";
  for (int i = 0; i < count; ++i) text += std::string(i ? "," : "") + "\n{\"type\": \"Nope\"}";
  std::ofstream(fixture.dir / "broken.json") << text << "]}";
  for (auto _ : state) {
    AssetStore store(ContentPaths(fixture.dir), fixture.registry);
    ErrorList errors;
    benchmark::DoNotOptimize(store.LoadTemplate("broken", errors));
    if (errors.Count() != static_cast<std::size_t>(count)) state.SkipWithError("errors lost");
  }
}
BENCHMARK(BM_ContentErrors)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
