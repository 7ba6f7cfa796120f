/*
 * Checks the hash used to compare states, first on raw bytes, floats and texts, then on the
 * transforms of whole scenes. The scene tests build two scenes by the same calls and hash each
 * with a fresh StateHash. Scenes built alike must agree, and each listed change, made to the
 * second scene only, must make the two differ.
 */
#include "platform/core/state_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/scene.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

TEST(StateHash, IsFnv1aOverTheBytes) {
  StateHash empty;
  // With no bytes added, the value is the starting state of 64-bit FNV-1a, not zero.
  EXPECT_EQ(empty.Value(), 0xcbf29ce484222325ULL);
  StateHash a;
  a.AddBytes("a", 1);
  EXPECT_EQ(a.Value(), 0xaf63dc4c8601ec8cULL);
}

// Floats go in by their bits: values that compare equal but differ in bits hash apart.
TEST(StateHash, TellsFloatsApartByTheirBits) {
  const auto hashOf = [](float value) {
    StateHash hash;
    hash.Add(value);
    return hash.Value();
  };
  // The two zeros compare equal and differ only in the sign bit.
  EXPECT_NE(hashOf(0.0f), hashOf(-0.0f));
  EXPECT_NE(hashOf(1.0f), hashOf(std::nextafter(1.0f, 2.0f)));
  // NaN is unequal even to itself, but the same bits must still give the same hash.
  EXPECT_EQ(hashOf(std::numeric_limits<float>::quiet_NaN()),
            hashOf(std::numeric_limits<float>::quiet_NaN()));
}

TEST(StateHash, TextsAreDelimited) {
  StateHash first, second;
  first.Add("ab");
  first.Add("c");
  second.Add("a");
  second.Add("bc");
  // Both sides add the letters a, b, c in that order. Only a mark of where each text ends can tell
  // them apart.
  EXPECT_NE(first.Value(), second.Value());
}

// Two small scenes, built the same way and then one changed by `change`.
struct SceneChange {
  std::string name;
  std::function<void(Scene&)> change;
};

class SceneTransformsHash : public testing::TestWithParam<SceneChange> {
 protected:
  static void Build(Scene& scene) {
    Object& root = scene.CreateObject("root");
    root.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    scene.CreateObject("child", &root.GetTransform()).GetTransform().SetLocalScale(Vec3(2.0f));
    scene.CreateObject("other");
  }
  static std::uint64_t HashOf(const Scene& scene) {
    StateHash hash;
    AddSceneTransforms(scene, hash);
    return hash.Value();
  }
};

// Has a suite name of its own because GoogleTest does not let a plain TEST share a suite with the
// fixture's TEST_P. The inequality test below means something only while this equality holds.
TEST(SceneTransformsHashSame, ScenesBuiltAlikeHashAlike) {
  Scene first, second;
  Object& root = first.CreateObject("root");
  first.CreateObject("child", &root.GetTransform());
  Object& again = second.CreateObject("root");
  second.CreateObject("child", &again.GetTransform());
  StateHash a, b;
  AddSceneTransforms(first, a);
  AddSceneTransforms(second, b);
  EXPECT_EQ(a.Value(), b.Value());
}

TEST_P(SceneTransformsHash, ChangesTheHash) {
  Scene before, after;
  Build(before);
  Build(after);
  GetParam().change(after);
  EXPECT_NE(HashOf(before), HashOf(after));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneTransformsHash,
    testing::Values(
        SceneChange{"PositionByOneStep",
                    [](Scene& s) {
                      Transform& t = s.Find("root")->GetTransform();
                      // The smallest step a float can take up from 1, so any rounding before
                      // hashing would hide it.
                      t.SetLocalPosition({std::nextafter(1.0f, 2.0f), 2.0f, 3.0f});
                    }},
        SceneChange{
            "ChildRotation",
            [](Scene& s) {
              s.Find("root/child")->GetTransform().SetLocalRotation(Quat(Vec3(0.0f, 0.1f, 0.0f)));
            }},
        SceneChange{"ChildScale",
                    [](Scene& s) {
                      s.Find("root/child")->GetTransform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
                    }},
        SceneChange{"Name", [](Scene& s) { s.Find("other")->SetName("another"); }},
        SceneChange{"Deactivated", [](Scene& s) { s.Find("other")->SetActive(false); }},
        SceneChange{"MovedUnderAnotherParent",
                    [](Scene& s) {
                      // Passing false keeps the local pose, so its local numbers stay the same;
                      // what changes is the parent and, through it, the world pose.
                      s.Find("other")->GetTransform().SetParent(&s.Find("root")->GetTransform(),
                                                                false);
                    }},
        SceneChange{"OneMore", [](Scene& s) { s.CreateObject("more"); }}),
    named_cases::CaseName{});

}  // namespace
}  // namespace platform
