/*
 * Writes template JSON into a temporary folder, loads it through an AssetStore, instantiates it
 * into a Scene and checks the resulting objects, fields, references and the timing of OnCreate. A
 * loaded Template is a description that can be instantiated repeatedly, and each Instantiate
 * builds a separate tree with references of its own. Problems found while reading appear in the
 * load's error list, while those that depend on the scene go to the list handed to Instantiate.
 * Files a template refers to must be written before it is loaded.
 */
#include "platform/data/template.h"

#include <gtest/gtest.h>

#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/platform/data/test_types.h"
#include "tests/support/found.h"

namespace platform {
namespace {

using test::Marker;
using test::Mood;
using test::Probe;

class TemplateTest : public testing::Test {
 protected:
  TemplateTest() { test::RegisterTestTypes(_registry); }

  // Turns load errors into a test failure but does not stop the test, so callers still have to
  // check the pointer before using it. The template stays with the store, and loading the same
  // name again gives the same pointer.
  const Template* Load(std::string_view name) {
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate(name, errors);
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    return loaded;
  }

  test::TempContent _content;
  Registry _registry;
  // Needs the folder and the registry, so it must stay declared below both.
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

// Describes three objects: Runner, Body and Head. Reference paths start at the root of the file
// wherever they are written, and an empty path means that root, so Body's Probe with target ""
// points at Runner and not at Body. The comment inside the JSON is accepted by the loader.
constexpr const char* RUNNER = R"({
  "format": "slimeline-template", "version": 1,
  // The root probes its own subtree.
  "name": "Runner", "tag": "Player",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
  "components": [
    {"type": "Probe", "speed": 4.5, "target": "Body/Head", "anchor": "Body",
     "marker": "Body/Head", "peer": {"object": "Body", "type": "Probe"},
     "targets": ["", "Body", "Body/Head"]}
  ],
  "children": [
    {"name": "Body", "components": [{"type": "Probe", "target": ""}],
     "children": [{"name": "Head", "active": false,
                   "components": [{"type": "Marker", "label": "hat"}]}]}
  ]
})";

TEST_F(TemplateTest, InstancesAreIndependentAndPointInsideThemselves) {
  _content.Write("templates/runner.json", RUNNER);
  const Template* runner = Load("templates/runner");
  ASSERT_NE(runner, nullptr);

  Object& first = Instantiate(*runner, _scene);
  Object& second = Instantiate(*runner, _scene);
  ASSERT_NE(&first, &second);
  // Two instances of three objects each.
  EXPECT_EQ(_scene.ObjectCount(), 6u);

  for (Object* root : {&first, &second}) {
    Object* body = root->FindChild("Body");
    Object* head = root->FindChild("Body/Head");
    ASSERT_TRUE(body && head);
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // The field's type decides what a path yields: "Body/Head" gives the object for target and its
    // Marker for marker, and "Body" gives a Transform for anchor. The peer field names its
    // component type explicitly.
    EXPECT_EQ(probe->target.Get(), head);
    EXPECT_EQ(probe->anchor.Get(), &body->GetTransform());
    EXPECT_EQ(probe->marker.Get(), head->GetComponent<Marker>());
    EXPECT_EQ(probe->peer.Get(), body->GetComponent<Probe>());
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_EQ(probe->targets[0].Get(), root);
    EXPECT_EQ(probe->targets[2].Get(), head);
    EXPECT_EQ(Found(body->GetComponent<Probe>(), "Probe on Body").target.Get(), root);
    EXPECT_EQ(Found(head->GetComponent<Marker>(), "Marker on Body/Head").label, "hat");
    // Head is switched off in the file, yet it can still be found by path and referred to.
    EXPECT_FALSE(head->ActiveSelf());
    EXPECT_EQ(root->Tag(), "Player");
    EXPECT_EQ(root->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // A single number for scale applies to all three axes.
    EXPECT_EQ(root->GetTransform().LocalScale(), Vec3(2.0f));
    // Rotations are compared by the angle between them, with a tolerance, because converting from
    // Euler angles rounds.
    EXPECT_LT(Angle(root->GetTransform().LocalRotation(), Euler(0, 90, 0)), 0.01f);
  }

  // Changing one instance leaves the other alone.
  first.GetComponent<Probe>()->speed = 99.0f;
  EXPECT_EQ(second.GetComponent<Probe>()->speed, 4.5f);
  // Destroying Body takes its child Head along. The first instance's target pointed at Head and
  // must now test as empty instead of dangling, while the second instance keeps its own Head.
  _scene.DestroyImmediate(*first.FindChild("Body"));
  EXPECT_FALSE(first.GetComponent<Probe>()->target);
  EXPECT_TRUE(second.GetComponent<Probe>()->target);
}

TEST_F(TemplateTest, OnCreateRunsAfterTheWholeTreeAndItsFieldsExist) {
  _content.Write("templates/runner.json", RUNNER);
  const Template* runner = Load("templates/runner");
  ASSERT_NE(runner, nullptr);
  Object& root = Instantiate(*runner, _scene);
  auto* probe = root.GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  // The values ending in AtCreate were recorded by the Probe during OnCreate. The marker sits on a
  // grandchild, so finding it set proves that the tree was complete and its references filled in
  // by then.
  EXPECT_EQ(probe->creates, 1);
  EXPECT_EQ(probe->childCountAtCreate, 1u);
  EXPECT_TRUE(probe->markerSetAtCreate);
  EXPECT_EQ(probe->speedAtCreate, 4.5f);
}

TEST_F(TemplateTest, ReadsEveryKindOfValue) {
  // The data file and the gem template come first because the values template refers to both.
  _content.Write("data/tuning.json", R"({"format": "slimeline-data", "version": 1,
    "type": "Tuning", "fields": {"speed": 7, "lives": 3}})");
  _content.Write("templates/gem.json", R"({"format": "slimeline-template", "version": 1})");
  _content.Write("templates/values.json", R"({
    "format": "slimeline-template", "version": 1,
    "children": [{"name": "Spot"}],
    "components": [{"type": "Probe",
      "speed": 1.25, "count": -7, "flag": true, "text": "hello", "mood": "Angry",
      "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [90, 0, 0],
      "tint": "#FF000080",
      "ramp": {"mode": "Blend",
               "colorKeys": [{"time": 0, "color": "#000000"}, {"time": 1, "color": [1, 1, 1]}],
               "alphaKeys": [{"time": 0, "alpha": 1}]},
      "weights": [0.5, 2], "palette": ["#00FF00", [0, 0, 1, 0.5]],
      "tuning": "data/tuning",
      "entries": [{"title": "first", "prefab": "templates/gem", "spot": "Spot"}, {}]
    }]})");
  const Template* values = Load("templates/values");
  ASSERT_NE(values, nullptr);
  Object& root = Instantiate(*values, _scene);
  const auto& p = Found(root.GetComponent<Probe>(), "Probe on the root");
  EXPECT_EQ(p.speed, 1.25f);
  EXPECT_EQ(p.count, -7);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.text, "hello");
  EXPECT_EQ(p.mood, Mood::Angry);
  EXPECT_EQ(p.v2, Vec2(1, 2));
  EXPECT_EQ(p.v3, Vec3(1, 2, 3));
  EXPECT_EQ(p.v4, Vec4(1, 2, 3, 4));
  EXPECT_LT(Angle(p.turn, Euler(90, 0, 0)), 0.01f);
  // The last two digits of "#FF000080" are alpha: hexadecimal 80 is 128, so 128/255.
  EXPECT_EQ(p.tint, Color(1, 0, 0, 128.0f / 255.0f));
  // Halfway between black at time 0 and white at time 1, Blend gives 0.5.
  EXPECT_NEAR(p.ramp.Evaluate(0.5f).r, 0.5f, 1e-5f);
  EXPECT_EQ(p.ramp.ColorKeys().size(), 2u);
  EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 2.0f}));
  ASSERT_EQ(p.palette.size(), 2u);
  // Six digits leave alpha at 1, while the list form below is taken as plain numbers, with the
  // fourth as alpha.
  EXPECT_EQ(p.palette[0], Color(0, 1, 0, 1));
  EXPECT_EQ(p.palette[1], Color(0, 0, 1, 0.5f));
  ASSERT_TRUE(p.tuning);
  EXPECT_EQ(p.tuning->speed, 7.0f);
  EXPECT_EQ(p.tuning->lives, 3);
  EXPECT_EQ(p.tuning->AssetName(), "data/tuning");
  // The empty braces still count as an entry, one that keeps its default values, so its prefab is
  // unset.
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[0].title, "first");
  ASSERT_TRUE(p.entries[0].prefab);
  EXPECT_EQ(p.entries[0].prefab->AssetName(), "templates/gem");
  EXPECT_EQ(p.entries[0].spot.Get(), root.FindChild("Spot"));
  EXPECT_FALSE(p.entries[1].prefab);
}

// The test does not touch the members itself: the file writes _delay and _target, and the results
// are read back through the public accessors.
TEST_F(TemplateTest, PrivateFieldsComeThroughTheClassesOwnDescription) {
  _content.Write("t.json", R"({"format": "slimeline-template", "version": 1,
    "children": [{"name": "Goal"}],
    "components": [{"type": "Secretive", "_delay": 2, "_target": "Goal"}]})");
  const Template* loaded = Load("t");
  ASSERT_NE(loaded, nullptr);
  Object& root = Instantiate(*loaded, _scene);
  auto* secretive = root.GetComponent<test::Secretive>();
  EXPECT_EQ(secretive->Delay(), 2.0f);
  EXPECT_EQ(secretive->Target(), root.FindChild("Goal"));
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesAndCanBePointedInto) {
  _content.Write("templates/pickup.json", R"({"format": "slimeline-template", "version": 1,
    "name": "Pickup", "components": [{"type": "Marker", "label": "coin"}],
    "children": [{"name": "Shine", "components": [{"type": "Probe", "speed": 1,
                                                    "target": ""}]}]})");
  // The marker path uses "Gem", the name given where the template is placed, and not "Pickup" from
  // the template's own file. The override picks its component by object path and type, and its
  // peer points to a sibling listed later in the file.
  _content.Write("templates/level.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "Probe", "marker": "Gem", "target": "Gem/Shine"}],
    "children": [
      {"template": "templates/pickup", "name": "Gem", "transform": {"position": [0, 0, 5]},
       "overrides": [{"object": "Shine", "type": "Probe", "speed": 3, "peer": "Other/Shine"}]},
      {"template": "templates/pickup", "name": "Other"}
    ]})");
  const Template* level = Load("templates/level");
  ASSERT_NE(level, nullptr);
  Object& root = Instantiate(*level, _scene);
  Object* gem = root.FindChild("Gem");
  Object* other = root.FindChild("Other");
  ASSERT_TRUE(gem && other);
  EXPECT_EQ(gem->GetTransform().LocalPosition(), Vec3(0, 0, 5));
  auto* gemShine = Found(gem->FindChild("Shine"), "object Gem/Shine").GetComponent<Probe>();
  auto* otherShine = Found(other->FindChild("Shine"), "object Other/Shine").GetComponent<Probe>();
  ASSERT_TRUE(gemShine && otherShine);
  // The override changes the one placement that carries it: Gem's Shine has speed 3, while Other's
  // keeps the 1 from the pickup file.
  EXPECT_EQ(gemShine->speed, 3.0f);
  EXPECT_EQ(otherShine->speed, 1.0f);
  // The nested template's own references stay inside its instance; an override's start at the
  // file that wrote it.
  EXPECT_EQ(gemShine->target.Get(), gem);
  EXPECT_EQ(otherShine->target.Get(), other);
  // "Other/Shine" is looked up from the root of level.json. Starting inside the pickup it would
  // find nothing, as no object called Other exists there.
  EXPECT_EQ(gemShine->peer.Get(), otherShine);
  const Probe& probe = Found(root.GetComponent<Probe>(), "Probe on the level");
  EXPECT_EQ(probe.marker.Get(), gem->GetComponent<Marker>());
  EXPECT_EQ(probe.target.Get(), gem->FindChild("Shine"));
  // OnCreate already saw 3 and not 1, so overrides are applied before it runs.
  EXPECT_EQ(gemShine->speedAtCreate, 3.0f);
}

TEST_F(TemplateTest, APlacedTemplateCanHoldChildrenOfItsOwnAfterItsTemplates) {
  _content.Write("templates/pickup.json", R"({"format": "slimeline-template", "version": 1,
    "name": "Pickup", "children": [{"name": "Shine"}]})");
  _content.Write("templates/level.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "Probe", "target": "Gem/Label"}],
    "children": [
      {"template": "templates/pickup", "name": "Gem",
       "children": [{"name": "Label", "transform": {"position": [0, 1, 0]},
                     "components": [{"type": "Probe", "speed": 2, "target": "Gem"}]}]}
    ]})");
  const Template* level = Load("templates/level");
  ASSERT_NE(level, nullptr);
  Object& root = Instantiate(*level, _scene);
  Object& gem = Found(root.FindChild("Gem"), "object Gem");
  // Shine comes from the pickup file and takes index 0; Label, added where the pickup is placed,
  // follows at index 1.
  ASSERT_EQ(gem.GetTransform().ChildCount(), 2u);
  EXPECT_EQ(gem.GetTransform().Child(0).Owner().Name(), "Shine");
  Object& label = gem.GetTransform().Child(1).Owner();
  EXPECT_EQ(label.Name(), "Label");
  EXPECT_EQ(label.GetTransform().LocalPosition(), Vec3(0, 1, 0));
  const Probe& probe = Found(label.GetComponent<Probe>(), "Probe on the label");
  EXPECT_EQ(probe.speed, 2.0f);
  // Label is written in level.json, so its path "Gem" starts at that file's root although Label
  // sits under a placed template.
  EXPECT_EQ(probe.target.Get(), &gem);
  EXPECT_EQ(Found(root.GetComponent<Probe>(), "Probe on the level").target.Get(), &label);
}

TEST_F(TemplateTest, TemplatesAreLoadedOnceAndUnnamedOnesTakeTheirFileName) {
  _content.Write("templates/gem.json", R"({"format": "slimeline-template", "version": 1})");
  const Template* first = Load("templates/gem");
  // The name with its extension means the same asset, so the pointer has to be identical and not
  // merely equal in content.
  EXPECT_EQ(Load("templates/gem.json"), first);
  ASSERT_NE(first, nullptr);
  // The file gives no name, so the object takes the last part of the path, without folder or
  // extension.
  EXPECT_EQ(Instantiate(*first, _scene).Name(), "gem");
}

TEST_F(TemplateTest, InstantiatesUnderAParentKeepingLocalPose) {
  _content.Write("gem.json", R"({"format": "slimeline-template", "version": 1,
    "transform": {"position": [0, 1, 0]}})");
  const Template* gem = Load("gem");
  ASSERT_NE(gem, nullptr);
  Object& parent = _scene.CreateObject("Parent");
  parent.GetTransform().SetLocalPosition(Vec3(10, 0, 0));
  Object& child = Instantiate(*gem, _scene, &parent.GetTransform());
  EXPECT_EQ(child.Parent(), &parent);
  // The file's position is local to the parent: (10, 0, 0) plus (0, 1, 0) gives (10, 1, 0) in the
  // world. Had it been taken as a world position, this would be (0, 1, 0).
  EXPECT_EQ(child.GetTransform().Position(), Vec3(10, 1, 0));
}

TEST_F(TemplateTest, InactiveObjectsGetOnCreateWhenFirstActivated) {
  _content.Write("t.json", R"({"format": "slimeline-template", "version": 1,
    "children": [{"name": "Later", "active": false, "components": [{"type": "Probe"}]},
                 {"name": "Off", "components": [{"type": "Probe", "enabled": false}]}]})");
  const Template* loaded = Load("t");
  ASSERT_NE(loaded, nullptr);
  Object& root = Instantiate(*loaded, _scene);
  Object& lateObject = Found(root.FindChild("Later"), "object Later");
  auto* later = lateObject.GetComponent<Probe>();
  auto* off = Found(root.FindChild("Off"), "object Off").GetComponent<Probe>();
  ASSERT_TRUE(later && off);
  // The component exists and can be fetched while its object is inactive; just its OnCreate is
  // held back until SetActive below.
  EXPECT_EQ(later->creates, 0);
  // Here the object is active and the component itself is switched off by "enabled".
  EXPECT_FALSE(off->Enabled());
  lateObject.SetActive(true);
  EXPECT_EQ(later->creates, 1);
}

TEST_F(TemplateTest, ProblemsFoundOnlyWhenBuildingAreReportedAndTheTreeStillBuilt) {
  _content.Write("t.json", R"({"format": "slimeline-template", "version": 1,
    "children": [{"name": "Wall",
                  "layer": "RoadEnvironment"}],
    "components": [{"type": "Probe"}]})");
  // Loading succeeds because this test has read no scene file, so there is no layer list to check
  // the name against yet.
  const Template* loaded = Load("t");
  ASSERT_NE(loaded, nullptr);
  ErrorList errors;
  Object& root = Instantiate(*loaded, _scene, nullptr, &errors);
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]),
            _content.Shown("t.json") +
                ":3: /children/0/layer: the scene has no layer \"RoadEnvironment\"");
  ASSERT_NE(root.FindChild("Wall"), nullptr);
  // An unknown layer leaves the object on layer 0, and the rest of the tree is built as usual.
  EXPECT_EQ(root.FindChild("Wall")->Layer(), 0);

  // The same loaded template now builds without errors, since the layer name is looked up in the
  // scene at each Instantiate and not fixed at load.
  _scene.AddLayer("RoadEnvironment");
  ErrorList none;
  Object& again = Instantiate(*loaded, _scene, nullptr, &none);
  EXPECT_TRUE(none.Empty()) << none.ToString();
  EXPECT_EQ(Found(again.FindChild("Wall"), "object Wall").Layer(),
            _scene.LayerIndex("RoadEnvironment"));
}

}  // namespace
}  // namespace platform
