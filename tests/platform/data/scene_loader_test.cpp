/*
 * Writes scene and template files into a temporary content folder, loads them with LoadScene or
 * just checks them with CheckScene, and compares the built objects, the layer settings or the
 * exact error text. The order in which OnCreate runs is read from Ordered::Journal, which is
 * reached without an instance and so has to be cleared between tests. Files must be written before
 * the call that reads them. The parameterised test at the end covers scene and template files that
 * are folders or have unusable names, with a fresh folder and store per case.
 */
#include "platform/data/scene_loader.h"

#include <gtest/gtest.h>

#include "tests/platform/data/data_test_support.h"
#include "tests/platform/data/test_types.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using test::Ordered;
using test::Probe;

class SceneLoaderTest : public testing::Test {
 protected:
  // Runs before each test body, so types are known before the first load and labels left by an
  // earlier test cannot show up in the journal comparisons.
  SceneLoaderTest() {
    test::RegisterTestTypes(_registry);
    Ordered::Journal().clear();
  }

  test::TempContent _content;
  Registry _registry;
  // Built from the folder and the registry, so it has to be declared after both: members are
  // initialised in declaration order.
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

TEST_F(SceneLoaderTest, BuildsLayersAndObjectsInFileOrder) {
  _content.Write("templates/level.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "Ordered", "label": "level"}]})");
  // Paths in a scene start with the name of a top-level object, so "Levels/Slot" is written in
  // full even though the Probe using it sits on Levels itself.
  _content.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "layers": ["Default", "RoadEnvironment", "Player"],
    "ignoreCollisions": [["Player", "Player"], ["Player", "RoadEnvironment"]],
    "objects": [
      {"name": "Start-up", "components": [{"type": "Ordered", "label": "start-up"}]},
      {"name": "Levels", "layer": "Player",
       "components": [{"type": "Ordered", "label": "levels"},
                      {"type": "Probe", "target": "Start-up", "entries": [
                         {"prefab": "templates/level", "spot": "Levels/Slot"}]}],
       "children": [{"name": "Slot"}]}
    ]})");
  const SceneLoadResult result = LoadScene(_scene, _store);
  ASSERT_TRUE(result.Ok()) << result.errors.ToString();

  EXPECT_EQ(result.settings.layers,
            (std::vector<std::string>{"Default", "RoadEnvironment", "Player"}));
  // A layer's index is its place in the "layers" list, so Player is 2 and RoadEnvironment is 1.
  EXPECT_EQ(_scene.LayerIndex("Player"), 2);
  // The file ignores Player with itself (2, 2) and Player with RoadEnvironment. The second pair is
  // asked for in both orders because ignoring has no direction, while pairs not listed, such as
  // (0, 2), still collide.
  EXPECT_TRUE(result.settings.LayersCollide(0, 2));
  EXPECT_TRUE(result.settings.LayersCollide(1, 1));
  EXPECT_FALSE(result.settings.LayersCollide(2, 2));
  EXPECT_FALSE(result.settings.LayersCollide(1, 2));
  EXPECT_FALSE(result.settings.LayersCollide(2, 1));

  ASSERT_EQ(result.roots.size(), 2u);
  Object* levels = result.roots[1].Get();
  EXPECT_EQ(levels->Layer(), 2);
  auto* probe = levels->GetComponent<Probe>();
  EXPECT_EQ(probe->target.Get(), result.roots[0].Get());
  ASSERT_EQ(probe->entries.size(), 1u);
  EXPECT_EQ(probe->entries[0].spot.Get(), levels->FindChild("Slot"));

  // The first object's OnCreate runs first; a template instantiated afterwards gets its own at
  // once.
  EXPECT_EQ(Ordered::Journal(), (std::vector<std::string>{"start-up", "levels"}));
  // Loading the scene only stored a reference to this template: the journal above has no "level"
  // entry until it is instantiated here.
  Instantiate(*probe->entries[0].prefab, _scene, &levels->GetTransform());
  EXPECT_EQ(Ordered::Journal().back(), "level");
}

TEST_F(SceneLoaderTest, ATemplatePlacedFromOnCreateStartsBeforeTheNextSceneObject) {
  _content.Write("level.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "Ordered", "label": "level"}],
    "children": [{"components": [{"type": "Ordered", "label": "runner"}]}]})");
  _content.Write("scene.json", R"({"format": "slimeline-scene", "version": 1, "objects": [
    {"components": [{"type": "Ordered", "label": "start-up"}]},
    {"components": [{"type": "Spawner", "prefab": "level"}]},
    {"components": [{"type": "Ordered", "label": "screens"}]}]})");
  const SceneLoadResult result = LoadScene(_scene, _store);
  ASSERT_TRUE(result.Ok()) << result.errors.ToString();
  // Instantiate, called inside the Spawner's OnCreate, runs the new tree's OnCreate, root before
  // child, and then returns. That puts "level" and "runner" between "spawner" and "spawned", and
  // "screens" has to wait for all of them.
  EXPECT_EQ(Ordered::Journal(), (std::vector<std::string>{"start-up", "spawner", "level", "runner",
                                                          "spawned", "screens"}));
}

TEST_F(SceneLoaderTest, ABrokenSceneBuildsNothingAndSaysWhy) {
  _content.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "layers": ["Default", "Player", "Player"],
    "ignoreCollisions": [["Player", "Water"]],
    "objects": [{"name": "A", "components": [{"type": "Ordered", "label": "a"}]},
                {"name": "B", "components": [{"type": "Probe",
                                              "target": "A/Missing"}]}]})");
  const SceneLoadResult result = LoadScene(_scene, _store);
  std::vector<std::string> got;
  for (const DataError& e : result.errors.Errors()) got.push_back(FormatError(e));
  // Checking without building must report the same problems as a real load.
  EXPECT_EQ(CheckScene(_store).Errors(), result.errors.Errors());
  const std::string file = _content.Shown("scene.json");
  // Problems do not stop the reading at the first one: the duplicate layer, the unknown layer and
  // the broken reference are reported together, in file order.
  EXPECT_EQ(got, (std::vector<std::string>{
                     file + ":2: /layers/2: layer \"Player\" is listed twice",
                     file + ":3: /ignoreCollisions/0/1: no layer \"Water\" in \"layers\"",
                     file + ":6: /objects/1/components/0/target: no object at \"A/Missing\"",
                 }));
  // Object A has nothing wrong with it, yet it is not built either and its OnCreate never runs.
  EXPECT_EQ(_scene.ObjectCount(), 0u);
  EXPECT_TRUE(Ordered::Journal().empty());
}

TEST_F(SceneLoaderTest, TemplatesLoadedAfterTheSceneHaveTheirLayersChecked) {
  _content.Write("scene.json", R"({"format": "slimeline-scene", "version": 1,
    "layers": ["Default", "Player"],
    "objects": [{"template": "runner"}]})");
  // The first child uses a listed layer and passes; the second is misspelt on purpose and must be
  // the single error, reported against the template's file and not the scene's.
  _content.Write("runner.json",
                 "{\"format\": \"slimeline-template\", \"version\": 1,\n"
                 "\"children\": [{\"layer\": \"Player\"}, {\"layer\": \"Plyer\"}]}");
  const ErrorList errors = CheckScene(_store);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]), _content.Shown("runner.json") +
                                        ":2: /children/1/layer: the scene has no layer \"Plyer\"");
  EXPECT_EQ(_scene.ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, MissingSceneFileIsAnError) {
  const SceneLoadResult result = LoadScene(_scene, _store);
  ASSERT_EQ(result.errors.Size(), 1u);
  EXPECT_EQ(FormatError(result.errors[0]),
            _content.Shown("scene.json") + ":0: cannot open the file");
}

using named_cases::PrintTo;

// A scene file, or a file it names, that is not where or what it should be.
struct FileCase {
  const char* name;
  std::string folder;        // made inside content/ ("" for none)
  std::string templateName;  // the scene's one object's template, when it has one
  std::string error;         // "{content}" stands for the content folder as shown
};

class SceneFileProblems : public testing::TestWithParam<FileCase> {};

TEST_P(SceneFileProblems, SayWhatIsWrongWithTheFile) {
  const FileCase& c = GetParam();
  test::TempContent content;
  // The folder gets a name ending in .json, so a folder stands exactly where the loader looks for
  // a file.
  if (!c.folder.empty()) std::filesystem::create_directories(content.Dir() / c.folder);
  // With no template name, no scene file is written, which leaves the path free for the folder
  // called scene.json.
  if (!c.templateName.empty()) {
    content.Write("scene.json",
                  "{\"format\": \"slimeline-scene\", \"version\": 1,\n"
                  "\"objects\": [{\"template\": \"" +
                      c.templateName + "\"}]}");
  }
  Registry registry;
  AssetStore store(ContentPaths(content.Dir()), registry);
  const ErrorList errors = CheckScene(store);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  std::string expected = c.error;
  // Replaces one placeholder per pass until none is left, as an error can name the folder twice.
  // The 9 is the length of "{content}". The loop ends only if the inserted folder name does not
  // itself contain the placeholder.
  for (std::size_t at; (at = expected.find("{content}")) != std::string::npos;) {
    expected.replace(at, 9, content.Shown(""));
  }
  EXPECT_EQ(FormatError(errors[0]), expected);
}

// For the long name, 300 letters plus the 5 of ".json" make the 305 in the message, over the limit
// of 255. The message quotes just the first 40 letters, followed by an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Files, SceneFileProblems,
    testing::Values(
        FileCase{"SceneIsAFolder", "scene.json", "",
                 "{content}scene.json:0: is a folder, expected a file"},
        FileCase{"TemplateIsAFolder", "t.json", "t",
                 "{content}scene.json:2: /objects/0/template: asset \"t\" is a folder "
                 "({content}t.json), expected a file"},
        FileCase{"TemplateNameTooLong", "", std::string(300, 'x'),
                 "{content}scene.json:2: /objects/0/template: \"" + std::string(40, 'x') +
                     "…\" is too long for an asset name: a folder or file name of 305 characters "
                     "(its extension included), at most 255"}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
