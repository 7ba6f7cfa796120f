/*
 * Runs GenerateFinish on a hand-written level and checks the JSON file it leaves behind. The
 * fixture puts the level into a content folder; the tests then compare the file as raw text, or
 * load it as a scene and hold it against the game's own layout functions. Order matters: the level
 * is written first, then the tool runs, and the scene is loaded last, so that it shows the tool's
 * output. The parameterised tests damage the same level in one way per case and expect an error
 * and an unchanged file.
 */
#include "tools/level_tool/generate_finish.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/finish/finish.h"
#include "game/finish/finish_layout.h"
#include "platform/core/gradient.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"
#include "tests/game/finish/finish_fixture.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"
#include "tools/level_tool/validate.h"

namespace tools {
namespace {

using game::test::FinishScene;
using named_cases::PrintTo;

// A level as a designer leaves it before the first run of the tool: the finish's settings, an
// empty ramp path, and a stage holder holding only the hand-made closing block. Comments all over.
constexpr const char* DESIGNED_LEVEL = R"(// Level: a short road to a three-stage finish.
{
  "format": "slimeline-template", "version": 1, "name": "Level",
  "children": [
    {"name": "Road", "components": [{"type": "Path", "settings": {"interpolation": "Linear"},
      "points": [{"position": [0, 0, 0]}, {"position": [0, 0, 20]}]}]},
    /* The finish, three stages
       that the tool lays out. */
    {"name": "Finish", "transform": {"position": [0, 0, 20]},
     "components": [{"type": "Finish", "_stageCount": 3, "_roadWidth": 3, "_roadHeight": 0.5,
       "_stageHeight": 0.7, "_stageLenMin": 2, "_stageLenMax": 4,
       "_topMaterial": "materials/top", "_bottomMaterial": "materials/bottom",
       "_baseColor": {"colorKeys": [{"time": 0, "color": "#FF0000"}, {"time": 1, "color": "#0000FF"}]},
       "_emissionColor": [1, 1, 1, 1], // a white glow
       "_stageHolder": "Finish/Stages", "_spline": "Finish/Ramp",
       "_stagePrefab": "templates/stage", "_numPrefab": "templates/label"}],
     "children": [
       {"name": "Ramp", "components": [{"type": "Path", "settings": {"interpolation": "Linear"},
         "points": []}]},
       {"name": "Stages", "children": [
         // The podium, by hand.
         {"name": "Closing", "transform": {"position": [0, 1.4, 19]},
          "components": [{"type": "MeshRenderer", "mesh": {"primitive": "box"},
            "materials": ["materials/top"]}]}
       ]}
     ]},
    {"name": "Runner", "components": [{"type": "PathFollower", "path": "Road"},
      {"type": "Player"}]}
  ]
}
// end of level
)";

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparisons need. A
// file that can't be opened gives an empty string, so a missing level shows up as a failed
// comparison.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// gtest makes a new fixture object for each test and the constructor hands over DESIGNED_LEVEL
// again, so tests don't build on one another's output.
class GenerateFinishTest : public testing::Test {
 protected:
  GenerateFinishTest() : _scene(DESIGNED_LEVEL) {}

  // The content folder is passed explicitly, so the tool works on the fixture's files. `file` is
  // named relative to that folder and without its extension; Level() reads the same file as
  // levels/level.json.
  GenerateFinishReport Generate(const std::string& file = "levels/level") {
    return GenerateFinish({.content = {.explicitDir = Dir().string()}, .file = file});
  }
  std::filesystem::path Dir() { return _scene.game.content.Dir(); }
  std::string Level() { return ReadFile(Dir() / "levels/level.json"); }
  void WriteLevel(std::string_view text) { _scene.game.Write("levels/level.json", text); }

  FinishScene _scene;
};

TEST_F(GenerateFinishTest, WritesTheRampTheGameLoadsAndLaysOutTheSame) {
  const GenerateFinishReport report = Generate();
  ASSERT_TRUE(report.fatal.empty()) << report.fatal;
  // Failures come back in two places: `fatal` is a single text, `errors` a list. Both must be
  // empty before the rest of the report means anything.
  ASSERT_TRUE(report.errors.Empty()) << report.errors.ToString();
  EXPECT_TRUE(report.changed);
  EXPECT_EQ(report.stages, 3);
  EXPECT_TRUE(report.notes.empty());

  // The validator gets the same folder and file, so what the tool writes must also pass the
  // project's own checks, not just load.
  const ValidateReport validated =
      Validate({.content = {.explicitDir = Dir().string()}, .files = {"levels/level"}});
  EXPECT_TRUE(validated.errors.Empty()) << validated.errors.ToString();

  ASSERT_TRUE(_scene.Load()) << _scene.game.errors;
  game::Finish& finish = _scene.TheFinish();
  ASSERT_EQ(finish.Stages().size(), 3u);
  // The expected layout is computed from the loaded finish's own shape by the game's LayOutStage,
  // so a change to the layout rules needs no new numbers here, but the written blocks must follow
  // it exactly.
  const game::FinishShape shape = finish.Shape();
  const platform::Gradient gradient =
      platform::Gradient::Between(platform::Color::Red(), {0.0f, 0.0f, 1.0f, 1.0f});
  for (int i = 0; i < 3; ++i) {
    const platform::Transform& block = Found(finish.Stages()[i].Get(), "stage").GetTransform();
    const game::StageLayout layout = game::LayOutStage(shape, i);
    EXPECT_EQ(block.LocalPosition(), layout.localPosition) << "stage " << i;
    EXPECT_EQ(block.LocalScale(), layout.localScale) << "stage " << i;
    EXPECT_EQ(block.Owner().Layer(), _scene.game.scene->LayerIndex("RoadEnvironment"));
    const platform::WorldLabel& label =
        Found(block.Owner().GetComponentInChildren<platform::WorldLabel>(), "stage label");
    EXPECT_EQ(label.Text(), "x" + std::to_string(i + 1));
    // The gradient is read at one minus the stage's fraction: a fraction of 0 gives the blue end,
    // a fraction of 1 the red end. Red and blue are the channels that differ between the two ends,
    // hence the two comparisons.
    const platform::Color expected = gradient.Evaluate(1.0f - game::StageFraction(i, 3));
    EXPECT_NEAR(label.GetColor().r, expected.r, 1e-6f);
    EXPECT_NEAR(label.GetColor().b, expected.b, 1e-6f);
    // Lying flat on its block, the label is back at unit scale in the world.
    const platform::Mat4& world = label.GetTransform().LocalToWorld();
    // The first three columns of the matrix are the label's axes in world space, and their lengths
    // are its scale along them. A length of 1 means the label has undone the scale of the block it
    // hangs from.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(glm::length(platform::Vec3(world[axis])), 1.0f, 1e-5f) << "axis " << axis;
    }
  }
  // The closing block came through, after the stages, and wears the top stage's colour.
  const platform::Transform& holder = Found(finish.StageHolder(), "stage holder");
  // Three generated stages plus the hand-made block. This has to be an assertion, since Child(3)
  // is read next.
  ASSERT_EQ(holder.ChildCount(), 4u);
  EXPECT_EQ(holder.Child(3).Owner().Name(), "Closing");
  // Compares addresses, not colours: the block and the third stage must share one material object.
  EXPECT_EQ(&_scene.TopOf("Closing"), finish.Stages()[2]->SharedMaterials()[0].get());
  // The path runs from the finish's origin to the stages' far end.
  const platform::Path& ramp = Found(finish.Spline(), "finish path");
  ASSERT_EQ(ramp.PointCount(), 2u);
  EXPECT_EQ(ramp.Point(0).position, platform::Vec3(0.0f, 0.0f, 20.0f));
  // The finish stands at z = 20, so an end at z = 38 makes a straight path 18 long, which must
  // agree with FinishPathLength.
  EXPECT_EQ(ramp.Point(1).position, platform::Vec3(0.0f, 0.0f, 38.0f));
  EXPECT_FLOAT_EQ(ramp.Length(), game::FinishPathLength(shape));
}

TEST_F(GenerateFinishTest, ASecondRunLeavesTheFileAsItWas) {
  ASSERT_TRUE(Generate().errors.Empty());
  const std::string first = Level();
  const GenerateFinishReport again = Generate();
  ASSERT_TRUE(again.errors.Empty()) << again.errors.ToString();
  // The second run starts from the first one's output. `changed` must be false and the text
  // identical, so running the tool again can't pile up stages or reformat the file.
  EXPECT_FALSE(again.changed);
  EXPECT_EQ(Level(), first);
}

TEST_F(GenerateFinishTest, KeepsEveryCommentAndEveryByteOutsideWhatItWrites) {
  ASSERT_TRUE(Generate().errors.Empty());
  const std::string written = Level();
  for (const char* comment :
       {"// Level: a short road to a three-stage finish.\n",
        "/* The finish, three stages\n       that the tool lays out. */", "// a white glow\n",
        "// The podium, by hand.\n", "// end of level\n"}) {
    EXPECT_NE(written.find(comment), std::string::npos) << comment;
  }
  // Everything up to the ramp's points is untouched.
  const std::string original = DESIGNED_LEVEL;
  // The search finds the ramp's list and not the road's, because the road's points aren't empty.
  // Adding 10 covers the key, the colon and the space, so the compared prefix stops just before
  // the opening bracket.
  const std::size_t points = original.find("\"points\": []");
  ASSERT_NE(points, std::string::npos);
  EXPECT_EQ(written.substr(0, points + 10), original.substr(0, points + 10));
  // ... and so is everything after the stage holder.
  const std::string tail = original.substr(original.find("\n       ]}\n     ]},"));
  // The tail starts at the line break before the bracket that closes the stage holder's children,
  // so it includes the rest of the finish, the runner and the last comment.
  EXPECT_TRUE(written.ends_with(tail));
}

// A case replaces the first occurrence of `from` by `to`. Two cases leave both empty and are set
// up by name in the test body instead.
struct BrokenFinishCase {
  const char* name;
  const char* from;  // text of the designed level to change
  const char* to;
  const char* expected;  // in the error, after the file's name and line
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class GenerateFinishBroken : public GenerateFinishTest,
                             public testing::WithParamInterface<BrokenFinishCase> {};

TEST_P(GenerateFinishBroken, SaysWhichFileAndFieldAndWritesNothing) {
  std::string level = DESIGNED_LEVEL;
  // An empty `from` is found at position 0 and replaces nothing, so the cases without a text
  // change pass through here with the level intact.
  const std::size_t at = level.find(GetParam().from);
  ASSERT_NE(at, std::string::npos);
  level.replace(at, std::string(GetParam().from).size(), GetParam().to);
  if (std::string(GetParam().name) == "NoFinish") {
    level = R"({"format": "slimeline-template", "version": 1, "children": [{"name": "Road"}]})";
  }
  WriteLevel(level);
  if (std::string(GetParam().name) == "StageWithoutCollider") {
    _scene.game.Write("templates/stage.json", R"({"format": "slimeline-template", "version": 1,
      "components": [{"type": "MeshRenderer", "mesh": {"primitive": "finishStage"}}]})");
  }
  const GenerateFinishReport report = Generate();
  ASSERT_FALSE(report.errors.Empty()) << "no error";
  const std::string errors = report.errors.ToString();
  // The colon after the file's shown name is where the line number follows, so an error that names
  // the file without a place in it fails here.
  EXPECT_NE(errors.find(_scene.game.content.Shown("levels/level.json") + ":"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find(GetParam().expected), std::string::npos) << errors;
  // Compared with the damaged text, not the designed one: after an error the tool must not have
  // touched the file.
  EXPECT_EQ(Level(), level);
}

// The finish is the level's second child, hence /children/1 in the expected pointers. The last
// case misspells a field and asks just for that name in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateFinishBroken,
    testing::Values(
        BrokenFinishCase{"NoStagePrefab", R"("_stagePrefab": "templates/stage", )", "",
                         "/children/1/components/0/_stagePrefab: needs the stage block's template"},
        BrokenFinishCase{"NoStageHolder", R"("_stageHolder": "Finish/Stages", )", "",
                         "/children/1/components/0/_stageHolder: needs the object"},
        BrokenFinishCase{"StageWithoutCollider", "", "",
                         "_stagePrefab: templates/stage has no BoxCollider"},
        BrokenFinishCase{"NoFinish", "", "",
                         "no object written in this file has a Finish component"},
        BrokenFinishCase{"UnknownField", R"("_stageCount": 3)", R"("_stageCont": 3)",
                         "_stageCont"}),
    named_cases::CaseName{});

TEST_F(GenerateFinishTest, RefusesAFileOutsideTheContentFolder) {
  const GenerateFinishReport report = Generate("/etc/hostname.json");
  EXPECT_NE(report.fatal.find("not inside the content folder"), std::string::npos) << report.fatal;
}

}  // namespace
}  // namespace tools
