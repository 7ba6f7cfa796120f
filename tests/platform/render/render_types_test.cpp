/*
 * Loads materials and render components from JSON and checks them against the same values set in
 * code, or against the exact error text. The fixture writes each file into a temporary content
 * directory, loads it through the asset store and instantiates templates into one scene, where
 * RenderWorld shows the resulting main camera, light and sky. Two table-driven suites put one
 * mistake on the second line of a file and expect its line and JSON path in the message. The last
 * tests step the scene, to see whether a camera rig passes its pose and field of view to the main
 * camera.
 */
#include "platform/render/render_types.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/camera/camera_brain.h"
#include "platform/camera/camera_types.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material_asset.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_world.h"
#include "platform/render/sky.h"
#include "platform/render/sky_setter.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// Shared by the plain tests and, as a base class, by both suites of bad files. Each test gets a
// fresh directory, store and scene, so names such as "materials/red" can be used again without
// clashing.
class RenderTypesTest : public testing::Test {
 protected:
  // Must happen before the first load, as the loader finds component and material types through
  // the registry.
  RenderTypesTest() { RegisterRenderTypes(_registry); }

  // The name is the asset name, without ".json": Load("rig", ...) writes rig.json and then loads
  // "rig". The returned root object belongs to _scene, so several loads in one test put their
  // objects side by side.
  Object& Load(std::string_view name, std::string_view text) {
    _content.Write(std::string(name) + ".json", text);
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate(name, errors);
    // A throw, as a reference cannot be ASSERTed for: it fails this test alone, where an empty
    // stand-in would crash the next look-up into it.
    if (!loaded)
      throw std::runtime_error(std::string(name) + " does not load: " + errors.ToString());
    return Instantiate(*loaded, _scene);
  }
  // The single error of loading `name`, formatted.
  std::string OnlyError(std::string_view name) {
    ErrorList errors;
    EXPECT_EQ(_store.Load(name, errors), nullptr);
    EXPECT_EQ(errors.Size(), 1u) << errors.ToString();
    return errors.Empty() ? std::string() : FormatError(errors[0]);
  }

  // Declared in the order they depend on each other: the store needs the directory and the
  // registry, and the scene is destroyed first, while the assets behind its components still
  // exist.
  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
};

TEST_F(RenderTypesTest, AMaterialFileSetsEveryKindOfProperty) {
  _content.Write("materials/slime.json", R"({"format": "slimeline-material", "version": 1,
    "shader": "slime",
    "colors": {"_BaseColor": "#FF88AA", "_RimColor": [1, 1, 1, 0.25]},
    "floats": {"_Smoothness": 0.7},
    "vectors": {"_SquishOffset": [0, 1, 0]},
    "doubleSided": true, "transparent": true})");
  ErrorList errors;
  // A null result comes with its reasons in the error list, so the assertion prints them.
  const auto* asset = _store.Load<MaterialAsset>("materials/slime", errors);
  ASSERT_NE(asset, nullptr) << errors.ToString();
  const Material& material = *asset->Shared();
  EXPECT_EQ(material.Shader(), "slime");
  EXPECT_EQ(material.Name(), "materials/slime");
  // Each pair of hex digits is divided by 255, and six digits without alpha give an alpha of 1.
  EXPECT_EQ(material.BaseColor(), Color(1.0f, 0x88 / 255.0f, 0xAA / 255.0f, 1.0f));
  // The array form takes a fourth number as alpha.
  EXPECT_EQ(material.GetColor("_RimColor"), Color(1, 1, 1, 0.25f));
  EXPECT_FLOAT_EQ(material.GetFloat("_Smoothness"), 0.7f);
  // Three numbers fill x, y and z; the missing w becomes 0.
  EXPECT_EQ(material.GetVector("_SquishOffset"), Vec4(0, 1, 0, 0));
  // What the file leaves out keeps the shader's default.
  EXPECT_EQ(material.GetColor("_EmissionColor"), Color::Black());
  EXPECT_TRUE(material.DoubleSided());
  EXPECT_TRUE(material.IsTransparent());
}

TEST_F(RenderTypesTest, AMaterialWithoutShaderIsLitAndASkyFileGivesItsGradient) {
  _content.Write("materials/plain.json", R"({"format": "slimeline-material", "version": 1})");
  _content.Write("materials/sky.json", R"({"format": "slimeline-material", "version": 1,
    "shader": "sky", "colors": {"_TopColor": "#3366CC", "_HorizonColor": "#FFE0EE",
    "_BottomColor": "#F0C0D0"}})");
  ErrorList errors;
  const auto* plain = _store.Load<MaterialAsset>("materials/plain", errors);
  const auto* sky = _store.Load<MaterialAsset>("materials/sky", errors);
  // Both loads share one error list, so the message covers whichever of them failed.
  ASSERT_TRUE(plain && sky) << errors.ToString();
  EXPECT_EQ(plain->Shared()->Shader(), "lit");
  // 0xCC is 204, and 204 / 255 is exactly 0.8.
  EXPECT_EQ(sky->Shared()->GetColor("_TopColor"), Color(0x33 / 255.0f, 0x66 / 255.0f, 0.8f));
  // The shader decides which properties a material has, and the sky shader has no base colour.
  EXPECT_FALSE(sky->Shared()->HasProperty("_BaseColor"));
}

TEST_F(RenderTypesTest, TheGameContentSkyLoads) {
  // Reads the content directory of the source tree instead of the temporary one, so it needs a
  // store of its own; the registry can be shared. The macro has to be a string literal, as it is
  // joined to "/content" at compile time.
  AssetStore store(ContentPaths(SLIMELINE_SOURCE_DIR "/content"), _registry);
  ErrorList errors;
  const auto* sky = store.Load<MaterialAsset>("materials/sky", errors);
  ASSERT_NE(sky, nullptr) << errors.ToString();
  EXPECT_EQ(sky->Shared()->Shader(), "sky");
}

// One mistake in a material file, together with the whole text expected after the position. A
// change to the list of shaders or of their properties changes some of these texts too.
struct BadMaterial {
  const char* name;
  const char* line2;    // the second line of the file
  const char* message;  // after "file:2: "
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, next to the one that RenderTypesTest already has.
class RenderTypesBadMaterial : public RenderTypesTest,
                               public testing::WithParamInterface<BadMaterial> {};

TEST_P(RenderTypesBadMaterial, IsReportedAtItsPlace) {
  _content.Write("materials/bad.json",
                 std::string("{\"format\": \"slimeline-material\", \"version\": 1,\n") +
                     GetParam().line2 + "}");
  EXPECT_EQ(OnlyError("materials/bad"),
            _content.Shown("materials/bad.json") + ":2: " + GetParam().message);
}

// Cases that name no shader are judged as "lit", which is why that name turns up in their
// messages. A property written in the wrong group is told where it belongs, as with _BaseColor
// under "floats", and a shader with nothing of the kind asked for lists "none".
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTypesBadMaterial,
    testing::Values(
        BadMaterial{"UnknownShader", R"("shader": "metal")",
                    "/shader: unknown shader \"metal\" (expected lit, slime, pickup, unlit, "
                    "particles, sky)"},
        BadMaterial{"ShaderAsNumber", R"("shader": 3)", "/shader: expected a string, got a number"},
        BadMaterial{"ColourTheShaderLacks", R"("colors": {"_TopColor": "#FFFFFF"})",
                    "/colors/_TopColor: shader \"lit\" has no colour \"_TopColor\" (its "
                    "colours: _BaseColor, _EmissionColor)"},
        BadMaterial{"ColourWrittenAsFloat", R"("floats": {"_BaseColor": 1})",
                    "/floats/_BaseColor: shader \"lit\" has no float \"_BaseColor\" (it is a "
                    "colour: write it under \"colors\")"},
        BadMaterial{"VectorOnAShaderWithoutVectors",
                    R"("shader": "unlit", "vectors": {"_Smoothness": [0, 0]})",
                    "/vectors/_Smoothness: shader \"unlit\" has no vector \"_Smoothness\" (its "
                    "vectors: none)"},
        BadMaterial{"VectorOfOneNumber", R"("shader": "slime", "vectors": {"_SquishOffset": [1]})",
                    "/vectors/_SquishOffset: expected an array of 2 to 4 numbers, got 1"},
        BadMaterial{"FloatAsText", R"("floats": {"_Smoothness": "shiny"})",
                    "/floats/_Smoothness: expected a number, got a string"},
        BadMaterial{"ColoursAsArray", R"("colors": ["#FFFFFF"])",
                    "/colors: expected an object of property names, got an array"},
        BadMaterial{"DoubleSidedAsText", R"("doubleSided": "yes")",
                    "/doubleSided: expected true or false, got a string"}),
    named_cases::CaseName{});

// One of each component, with values a designer might write, some out of range.
constexpr const char* PROPS = R"({"format": "slimeline-template", "version": 1, "name": "Props",
  "children": [
    {"name": "Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fieldOfView": 250, "near": 0.5, "far": 120}]},
    {"name": "Sun", "transform": {"rotation": [50, 30, 0]}, "components": [
      {"type": "Light", "color": "#FFEEDD", "intensity": 0.9, "ambientSky": [0.5, 0.6, 0.7],
       "ambientGround": [0.4, 0.3, 0.3], "shadowStrength": 0.5, "shadowDistance": 30}]},
    {"name": "Box", "components": [
      {"type": "MeshRenderer", "mesh": {"primitive": "roundedBox", "size": [2, 1, 1],
       "radius": 0.2}, "materials": ["materials/red", "materials/blue"], "castShadows": false,
       "lodMesh": {"primitive": "box", "size": [2, 1, 1]}, "lodDistance": 30}]},
    {"name": "Sparks", "components": [
      {"type": "ParticleSystem", "playOnAwake": false, "looping": false, "duration": 2,
       "emissionRate": 25, "maxParticles": 50, "startLifetime": 0.8, "startSpeed": 3,
       "startSize": 0.2, "startSizeJitter": 0.1, "endSizeFactor": 0.5,
       "colorOverLife": {"colorKeys": [{"time": 0, "color": "#FFFF00"},
                                       {"time": 1, "color": "#FF0000"}]},
       "gravity": [0, -5, 0], "gravityModifier": 1, "drag": 0.2, "shapeRadius": 0.3,
       "coneAngle": 40, "seed": 9, "burstCount": 12, "material": "materials/red"}]}
  ]})";

constexpr const char* RED = R"({"format": "slimeline-material", "version": 1, "shader": "unlit",
  "colors": {"_BaseColor": "#FF0000"}})";
// Names no shader and so loads as "lit", unlike RED, which is unlit.
constexpr const char* BLUE = R"({"format": "slimeline-material", "version": 1,
  "colors": {"_BaseColor": "#0000FF"}})";

// Takes every component of PROPS in turn, then runs the loaded particle system against one made in
// code.
TEST_F(RenderTypesTest, LoadedComponentsMatchTheSameValuesSetInCode) {
  _content.Write("materials/red.json", RED);
  _content.Write("materials/blue.json", BLUE);
  Object& props = Load("props", PROPS);
  ErrorList errors;
  const auto* red = _store.Load<MaterialAsset>("materials/red", errors);
  const auto* blue = _store.Load<MaterialAsset>("materials/blue", errors);
  ASSERT_TRUE(red && blue);

  // The field of view of 250 is out of range, so the expected value comes from the setter itself.
  // The test asks that a file and code end up with the same value, whatever limit the setter
  // applies.
  Camera expectedCamera;
  expectedCamera.SetFieldOfView(250.0f);
  expectedCamera.SetClipPlanes(0.5f, 120.0f);
  const auto* camera = Found(props.FindChild("Camera"), "object Camera").GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->FieldOfView(), expectedCamera.FieldOfView());
  EXPECT_EQ(camera->NearClip(), 0.5f);
  EXPECT_EQ(camera->FarClip(), 120.0f);
  // Chosen by the tag in the file; nothing in this test sets the camera by hand.
  EXPECT_EQ(RenderWorld::Of(_scene).MainCamera(), camera);

  const auto* light = Found(props.FindChild("Sun"), "object Sun").GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->color, Color(1.0f, 0xEE / 255.0f, 0xDD / 255.0f));
  EXPECT_EQ(light->intensity, 0.9f);
  EXPECT_EQ(light->ambientSky, Color(0.5f, 0.6f, 0.7f));
  EXPECT_EQ(light->ambientGround, Color(0.4f, 0.3f, 0.3f));
  EXPECT_EQ(light->shadowStrength, 0.5f);
  EXPECT_EQ(light->shadowDistance, 30.0f);
  EXPECT_EQ(RenderWorld::Of(_scene).MainLight(), light);

  const auto* box = Found(props.FindChild("Box"), "object Box").GetComponent<MeshRenderer>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetMesh(), nullptr);
  // The file leaves out the number of segments, so equal counts show that the loader uses the same
  // default as the builder. A triangle count says nothing about size.
  EXPECT_EQ(box->GetMesh()->TriangleCount(), Mesh(RoundedBoxMesh({2, 1, 1}, 0.2f)).TriangleCount());
  ASSERT_EQ(box->SharedMaterials().size(), 2u);
  // Same pointers, in the order of the file: the renderer shares the store's materials and does
  // not get copies.
  EXPECT_EQ(box->SharedMaterials()[0], red->Shared());
  EXPECT_EQ(box->SharedMaterials()[1], blue->Shared());
  EXPECT_FALSE(box->CastShadows());
  ASSERT_NE(box->LodMesh(), nullptr);
  EXPECT_EQ(box->LodMesh()->TriangleCount(), Mesh(BoxMesh({2, 1, 1})).TriangleCount());
  EXPECT_EQ(box->LodDistance(), 30.0f);

  auto* sparks = Found(props.FindChild("Sparks"), "object Sparks").GetComponent<ParticleSystem>();
  ASSERT_NE(sparks, nullptr);
  // A reference to the live description, used again below to build the second system.
  const ParticleSystemDesc& d = sparks->Desc();
  EXPECT_FALSE(d.playOnAwake);
  EXPECT_FALSE(d.looping);
  EXPECT_EQ(d.duration, 2.0f);
  EXPECT_EQ(d.emissionRate, 25.0f);
  EXPECT_EQ(d.maxParticles, 50);
  EXPECT_EQ(d.startLifetime, 0.8f);
  EXPECT_EQ(d.startSpeed, 3.0f);
  EXPECT_EQ(d.startSize, 0.2f);
  EXPECT_EQ(d.startSizeJitter, 0.1f);
  EXPECT_EQ(d.endSizeFactor, 0.5f);
  // Time 1 falls on the last key, so its colour must come out unmixed.
  EXPECT_EQ(d.colorOverLife.Evaluate(1.0f), Color(1, 0, 0));
  EXPECT_EQ(d.gravity, Vec3(0, -5, 0));
  EXPECT_EQ(d.gravityModifier, 1.0f);
  EXPECT_EQ(d.drag, 0.2f);
  EXPECT_EQ(d.shapeRadius, 0.3f);
  EXPECT_EQ(d.coneAngle, 40.0f);
  EXPECT_EQ(d.seed, 9u);
  EXPECT_EQ(d.burstCount, 12);
  EXPECT_EQ(sparks->SharedMaterial(), red->Shared());
  EXPECT_FALSE(sparks->IsPlaying());

  // The loaded system emits exactly as one made in code from the same description.
  Object& other = _scene.CreateObject("code");
  // Both systems stand at the same position, so that it cannot make their particles differ.
  other.GetTransform().SetPosition(sparks->GetTransform().Position());
  // The description carries the seed, 9, so both draw the same random numbers, and playOnAwake is
  // false, so neither starts before Play.
  auto& code = other.AddComponent<ParticleSystem>(d);
  sparks->Play();
  code.Play();
  // Play itself spawns the burst of 12; no frame has passed yet.
  EXPECT_EQ(sparks->ParticleCount(), 12);  // the burst
  // 30 frames are 0.5 s, which at 25/s adds about 12 to the burst. That stays below the limit of
  // 50 and ends before the first particles reach their 0.8 s lifetime.
  for (int i = 0; i < 30; ++i) _scene.Frame(1.0 / 60.0);
  // Stops the test on a mismatch, as the loop reads both buffers by the same index.
  ASSERT_EQ(sparks->ParticleCount(), code.ParticleCount());
  for (int i = 0; i < sparks->ParticleCount(); ++i) {
    EXPECT_EQ(sparks->Particles()[i].position, code.Particles()[i].position);
  }
}

TEST_F(RenderTypesTest, ParticleBufferAndSeedFollowTheirSetters) {
  Object& object = _scene.CreateObject("sparks");
  auto& system = object.AddComponent<ParticleSystem>(ParticleSystemDesc{.playOnAwake = false});
  system.SetMaxParticles(5);
  system.Emit(10);
  EXPECT_EQ(system.ParticleCount(), 5);
  // Lowering the limit drops living particles at once, without waiting for a frame.
  system.SetMaxParticles(2);
  EXPECT_EQ(system.ParticleCount(), 2);
  // The limit is clamped to the range from 0 to MAX_PARTICLES: ten times the maximum becomes the
  // maximum, and -3 becomes 0.
  system.SetMaxParticles(ParticleSystem::MAX_PARTICLES * 10);
  EXPECT_EQ(system.Desc().maxParticles, ParticleSystem::MAX_PARTICLES);
  system.SetMaxParticles(-3);
  EXPECT_EQ(system.Desc().maxParticles, 0);
}

TEST_F(RenderTypesTest, MeshesWithTheSameDescriptionAreShared) {
  // "Plain" relies on the defaults, while "Spelt" writes the same values out in another order:
  // radius 0.5, 24 segments, 16 rings. They can share a mesh only if descriptions are compared
  // after the defaults are filled in, not as text.
  Object& a = Load("a", R"({"format": "slimeline-template", "version": 1, "children": [
    {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "sphere"}}]},
    {"name": "Spelt", "components": [{"type": "MeshRenderer",
      "mesh": {"segments": 24, "radius": 0.5, "primitive": "sphere", "rings": 16}}]},
    {"name": "Bigger", "components": [{"type": "MeshRenderer",
      "mesh": {"primitive": "sphere", "radius": 0.6}}]},
    {"name": "Lid", "components": [{"type": "MeshRenderer",
      "mesh": {"primitive": "chest", "part": "lid"}}]},
    {"name": "Base", "components": [{"type": "MeshRenderer", "mesh": {"primitive": "chest"}}]},
    {"name": "Gem", "components": [{"type": "MeshRenderer",
      "mesh": {"primitive": "gem", "flatShaded": true}}]},
    {"name": "None", "components": [{"type": "MeshRenderer", "mesh": null}]}]})");
  // A second template, with its sphere on the root object, shows that sharing reaches across
  // files.
  Object& b = Load("b", R"({"format": "slimeline-template", "version": 1, "components": [
    {"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": 0.5}}]})");
  ErrorList errors;
  // A second instance of the first template, made from the store without writing the file again.
  Object& a2 = Instantiate(Found(_store.Load<Template>("a", errors), "template a"), _scene);
  // Gives the bare pointer, as the test compares identity and not shape. An empty path stands for
  // the root itself. The renderer still holds the mesh, so the pointer stays valid after the
  // lambda returns.
  const auto mesh = [](Object& root, std::string_view path) {
    Object* object = path.empty() ? &root : root.FindChild(path);
    const std::string what = "object '" + std::string(path) + "'";
    return Found(Found(object, what).GetComponent<MeshRenderer>(), "MeshRenderer on " + what)
        .GetMesh()
        .get();
  };
  // Checked first: if nothing had been built, the equalities below would hold between null
  // pointers.
  ASSERT_NE(mesh(a, "Plain"), nullptr);
  EXPECT_EQ(mesh(a, "Plain"), mesh(a, "Spelt"));
  EXPECT_EQ(mesh(a, "Plain"), mesh(b, ""));
  EXPECT_EQ(mesh(a, "Plain"), mesh(a2, "Plain"));
  EXPECT_NE(mesh(a, "Plain"), mesh(a, "Bigger"));
  // "Base" names no part and must still differ from the lid, so the default part is not the lid.
  EXPECT_NE(mesh(a, "Lid"), mesh(a, "Base"));
  EXPECT_EQ(mesh(a, "Base")->SubMeshCount(), 2u);
  // A null mesh is allowed: the component loads and simply has nothing to draw.
  EXPECT_EQ(mesh(a, "None"), nullptr);
  EXPECT_GT(mesh(a, "Gem")->TriangleCount(), 0u);
}

// One faulty component entry and the text expected for it. The path in front of the message is the
// same for each case, so only the part inside the component is written here.
struct BadComponent {
  const char* name;
  const char* component;  // one component entry, on line 2 of its file
  const char* message;    // after "file:2: /children/0/components/0/"
};

class RenderTypesBadComponent : public RenderTypesTest,
                                public testing::WithParamInterface<BadComponent> {};

TEST_P(RenderTypesBadComponent, IsReportedAtItsPlace) {
  _content.Write("materials/red.json", RED);
  // A valid asset of the wrong kind, so that MaterialOfAnotherKind fails because of the kind and
  // not because the file is absent.
  _content.Write("data/thing.json", R"({"format": "slimeline-template", "version": 1})");
  _content.Write("bad.json", std::string(R"({"format": "slimeline-template", "version": 1,
  "children": [{"name": "Thing", "components": [)") +
                                 GetParam().component + "]}]}");
  EXPECT_EQ(OnlyError("bad"),
            _content.Shown("bad.json") + ":2: /children/0/components/0/" + GetParam().message);
}

// The cases also pin the limits: segments run from 3 to 256, a size of exactly 0 is refused like a
// negative one, and a seed must fit an unsigned 32-bit number, whose largest value is 4294967295.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTypesBadComponent,
    testing::Values(
        BadComponent{"UnknownPrimitive",
                     R"({"type": "MeshRenderer", "mesh": {"primitive": "teapot"}})",
                     "mesh/primitive: unknown primitive \"teapot\" (expected one of box, "
                     "roundedBox, sphere, cylinder, capsule, cone, plane, torus, chest, hat, gem, "
                     "finishStage)"},
        BadComponent{"MeshWithoutPrimitive", R"({"type": "MeshRenderer", "mesh": {"radius": 1}})",
                     "mesh: missing \"primitive\" (one of box, roundedBox, sphere, cylinder, "
                     "capsule, cone, plane, torus, chest, hat, gem, finishStage)"},
        BadComponent{"MeshAsText", R"({"type": "MeshRenderer", "mesh": "sphere"})",
                     "mesh: expected a mesh {\"primitive\": \"sphere\", ...} or null, got a "
                     "string"},
        BadComponent{"NegativeRadius",
                     R"({"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": -1}})",
                     "mesh/radius: expected a number above 0, got -1"},
        BadComponent{
            "TooManySegments",
            R"({"type": "MeshRenderer", "mesh": {"primitive": "sphere", "segments": 100000}})",
            "mesh/segments: expected a whole number from 3 to 256, got 100000"},
        BadComponent{"FlatBoxSize",
                     R"({"type": "MeshRenderer", "mesh": {"primitive": "box", "size": [1, 0, 1]}})",
                     "mesh/size: expected three sizes above 0"},
        BadComponent{"UnknownChestPart",
                     R"({"type": "MeshRenderer", "mesh": {"primitive": "chest", "part": "hinge"}})",
                     "mesh/part: expected \"base\" or \"lid\", got \"hinge\""},
        BadComponent{"MaterialOfAnotherKind",
                     R"({"type": "MeshRenderer", "materials": ["data/thing"]})",
                     "materials/0: asset \"data/thing\" is a Template, expected a MaterialAsset"},
        BadComponent{"CameraNearAsText", R"({"type": "Camera", "near": "close"})",
                     "near: expected a number, got a string"},
        BadComponent{"NegativeParticleSeed", R"({"type": "ParticleSystem", "seed": -1})",
                     "seed: expected a whole number from 0 to 4294967295, got -1"},
        BadComponent{"SkyMaterialAsNumber", R"({"type": "SkySetter", "material": 5})",
                     "material: expected a string, got a number"}),
    named_cases::CaseName{});

TEST_F(RenderTypesTest, UnknownMeshParametersAreNamed) {
  // A radius is valid for a sphere but not for a box, so parameters are checked against the chosen
  // primitive.
  _content.Write("bad.json", R"({"format": "slimeline-template", "version": 1,
  "components": [{"type": "MeshRenderer", "mesh": {"primitive": "box", "radius": 1}}]})");
  const std::string error = OnlyError("bad");
  // Only the place is compared, not the wording after it. The component sits on the root here, so
  // the path has no "/children/0".
  EXPECT_NE(error.find(":2: /components/0/mesh/radius: "), std::string::npos) << error;
}

TEST_F(RenderTypesTest, ASkySetterBringsItsLevelsSky) {
  _content.Write("materials/sky.json", R"({"format": "slimeline-material", "version": 1,
    "shader": "sky", "colors": {"_TopColor": "#112233"}})");
  Object& level = Load("level", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "SkySetter", "material": "materials/sky"}]})");
  ErrorList errors;
  const auto* sky = _store.Load<MaterialAsset>("materials/sky", errors);
  ASSERT_NE(sky, nullptr);
  // No frame has run: the sky is already set when the template has been instantiated.
  EXPECT_EQ(RenderWorld::Of(_scene).SkyMaterial(), sky->Shared());
  // The setter holds the asset, while RenderWorld holds the material inside it.
  EXPECT_EQ(Found(level.GetComponent<SkySetter>(), "SkySetter on the level").Material(), sky);

  // A level without one leaves the sky alone.
  Load("plain", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "SkySetter", "material": null}]})");
  // Both levels live in the same scene, so a null material that cleared the sky would show here.
  EXPECT_EQ(RenderWorld::Of(_scene).SkyMaterial(), sky->Shared());
}

TEST_F(RenderTypesTest, SettingASkyThatIsNotOneKeepsTheOldSky) {
  _content.Write("materials/red.json", RED);
  ErrorList errors;
  const auto* red = _store.Load<MaterialAsset>("materials/red", errors);
  ASSERT_NE(red, nullptr);
  // A known sky has to be in place first, or there would be nothing to keep.
  auto old = MakeSkyMaterial(Color::White(), Color::White(), Color::White());
  RenderWorld::Of(_scene).SetSkyMaterial(old);
  LogCapture log;
  // Two ways of not being a sky: a material with the unlit shader, and no material at all. Neither
  // may replace the old one.
  SetSceneSky(_scene, red);
  SetSceneSky(_scene, nullptr);
  EXPECT_EQ(RenderWorld::Of(_scene).SkyMaterial(), old);
  EXPECT_TRUE(log.Has("render.sky.not_sky"));
}

TEST_F(RenderTypesTest, TheMainCameraTakesTheRigsFieldOfViewAndPose) {
  // Only this test loads a rig, so the fixture leaves these types out; they have to be registered
  // before the load below.
  RegisterCameraTypes(_registry);
  Object& level = Load("rig", R"({"format": "slimeline-template", "version": 1, "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Runner", "transform": {"position": [0, 0, 10]}},
    {"name": "Rig", "components": [
      {"type": "VirtualCamera", "follow": "Runner", "fieldOfView": 42},
      {"type": "ThirdPersonFollow", "cameraDistance": 4, "damping": [0, 0, 0]}]}]})");
  // The rig reaches the camera during a frame, so one has to run before the camera is read.
  _scene.Frame(1.0 / 60.0);
  const auto* camera =
      Found(level.FindChild("Main Camera"), "object Main Camera").GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  const CameraBrain& brain = _scene.System<CameraBrain>();
  EXPECT_EQ(brain.Output(), level.FindChild("Main Camera"));
  // The camera entry in the file gives no field of view, and the rig asks for 42.
  EXPECT_EQ(camera->FieldOfView(), 42.0f);
  // Exact equality, as the camera must take over the pose and not merely come close to it.
  EXPECT_EQ(camera->GetTransform().Position(), brain.Pose().position);

  const Object& rig = Found(level.FindChild("Rig"), "object Rig");
  Found(rig.GetComponent<VirtualCamera>(), "VirtualCamera on Rig").SetFieldOfView(70.0f);
  // The new value, too, arrives with the next frame.
  _scene.Frame(1.0 / 60.0);
  EXPECT_EQ(camera->FieldOfView(), 70.0f);
}

TEST_F(RenderTypesTest, WithoutALiveRigTheCameraKeepsItsOwnFieldOfView) {
  Object& object = _scene.CreateObject("Main Camera");
  object.SetTag(RenderWorld::MAIN_CAMERA_TAG);
  auto& camera = object.AddComponent<Camera>();
  // With no virtual camera in the scene, a frame must not write some default over this value.
  camera.SetFieldOfView(33.0f);
  _scene.Frame(1.0 / 60.0);
  EXPECT_EQ(camera.FieldOfView(), 33.0f);
}

}  // namespace
}  // namespace platform
