/*
 * Checks what a Material offers and how it is shared: the properties that come with a shader, the
 * separation between a clone and its source, the split between renderers that start with one
 * material, transparency, and the fallback for an unknown shader name. Each test builds its own
 * materials, so the order of the tests does not matter. The sharing test also needs a Scene,
 * because materials reach a MeshRenderer through AddComponent.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace platform {
namespace {

TEST(Material, NewMaterialOffersItsShadersProperties) {
  struct Case {
    std::string_view shader;
    std::vector<const char*> properties;
  };
  const Case cases[] = {
      {SHADER_LIT, {"_BaseColor", "_EmissionColor", "_Smoothness"}},
      {SHADER_SLIME, {"_BaseColor", "_EmissionColor", "_Smoothness", "_SquishOffset"}},
      {SHADER_PICKUP,
       {"_BaseColor", "_Smoothness", "_SquishFactor", "_NoiseScale", "_WaveSpeed", "_DeformScale"}},
      {SHADER_SKY, {"_TopColor", "_HorizonColor", "_BottomColor"}},
  };
  for (const Case& c : cases) {
    Material m(c.shader);
    for (const char* name : c.properties) {
      EXPECT_TRUE(m.HasProperty(name)) << c.shader << " lacks " << name;
    }
  }
}

TEST(Material, CopyIsIndependentOfTheOriginal) {
  auto original = Material::Create(SHADER_PICKUP);
  original->SetBaseColor(Color(1.0f, 0.0f, 0.0f));
  original->SetFloat("_Smoothness", 0.8f);
  auto copy = original->Clone();
  EXPECT_EQ(copy->BaseColor(), Color(1.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Smoothness"), 0.8f);
  EXPECT_NE(copy->Id(), original->Id());

  // These values differ from the original's, and _SquishOffset is a property the original lacks,
  // so both a changed value and an added property would show up if the two shared storage.
  copy->SetBaseColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
  copy->SetFloat("_Smoothness", 0.0f);
  copy->SetVector("_SquishOffset", Vec4(1, 2, 3, 0));
  EXPECT_EQ(original->BaseColor(), Color(1.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(original->GetFloat("_Smoothness"), 0.8f);
  EXPECT_FALSE(original->HasProperty("_SquishOffset"));

  // A Ref to the original does not follow the copy, and dies with the original.
  Ref<Material> ref(original.get());
  original.reset();
  EXPECT_FALSE(ref);
  EXPECT_EQ(copy->GetVector("_SquishOffset"), Vec4(1, 2, 3, 0));
}

TEST(Material, RenderersShareUntilOneAsksForItsOwnCopy) {
  Scene scene;
  auto mesh = std::make_shared<Mesh>(BoxMesh());
  auto shared = Material::Create();
  auto& a = scene.CreateObject("a").AddComponent<MeshRenderer>(mesh, shared);
  auto& b = scene.CreateObject("b").AddComponent<MeshRenderer>(mesh, shared);

  shared->SetBaseColor(Color(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(a.MaterialFor(0)->BaseColor(), Color(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(b.MaterialFor(0)->BaseColor(), Color(0.0f, 1.0f, 0.0f));

  // This call parts a from b: the half-transparent magenta appears in slot 0 of a, while shared
  // and b stay green.
  Material* own = a.GetMaterial();
  ASSERT_NE(own, nullptr);
  own->SetBaseColor(Color(1.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(shared->BaseColor(), Color(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(b.MaterialFor(0)->BaseColor(), Color(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(a.MaterialFor(0)->BaseColor(), Color(1.0f, 0.0f, 1.0f, 0.5f));
  // Asking again gives the same copy, not a new one each time.
  EXPECT_EQ(a.GetMaterial(), own);
  // The renderer was given a single material, so index 3 names no slot and yields null rather than
  // a fresh copy.
  EXPECT_EQ(a.GetMaterial(3), nullptr);
}

TEST(Material, TransparencyFollowsBaseAlpha) {
  Material lit(SHADER_LIT);
  EXPECT_FALSE(lit.IsTransparent());
  lit.SetBaseColor(Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(lit.IsTransparent());
  // Nobody sets a colour on these two, so the answer comes from the shader and its defaults.
  EXPECT_TRUE(Material(SHADER_PARTICLES).IsTransparent());
  EXPECT_FALSE(Material(SHADER_SKY).IsTransparent());
}

TEST(Material, UnknownShaderIsReportedAndDrawnLit) {
  LogCapture log;
  Material m("toon");
  EXPECT_TRUE(log.Has("render.material.unknown_shader"));
  EXPECT_EQ(m.Shader(), SHADER_LIT);
  EXPECT_TRUE(m.HasProperty("_BaseColor"));
  // Reading a property the material lacks gives a neutral value, clear or 0, instead of failing.
  EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
}

}  // namespace
}  // namespace platform
