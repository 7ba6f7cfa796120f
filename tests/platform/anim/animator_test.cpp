/*
 * Runs an Animator on an object loaded from JSON files, so parsing, template instantiation,
 * binding of curves to children and playback are exercised in one path. The fixture writes a clip
 * and a template to temporary content, Chest loads and instantiates them, and a test then plays
 * the state by name and steps the scene with Run. Results are read from the transforms of the
 * chest and its lid, and from captured log records, which show how often a problem was reported.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/anim/anim_types.h"
#include "platform/core/log.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/found.h"

namespace platform {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// A chest as content writes it: a lid child that swings open, the whole chest hopping once.
class AnimatorTest : public testing::Test {
 protected:
  AnimatorTest() {
    // Types have to be registered before Chest loads the template, which names the Animator
    // component by its type.
    RegisterAnimTypes(_registry);
    // The second curve has no target, so it moves the object that carries the Animator; the first
    // finds the child named Lid.
    _content.Write("anims/open.json", R"({"format": "slimeline-anim-clip", "version": 1,
      "length": 0.5,
      "curves": [
        {"target": "Lid", "property": "localRotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [-110, 0, 0]}]},
        {"property": "localPosition",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 0.5, 0]},
                  {"time": 0.5, "value": [0, 0, 0]}]}
      ]})");
    _content.Write("templates/chest.json", R"({"format": "slimeline-template", "version": 1,
      "components": [{"type": "Animator",
                      "states": [{"name": "Base Layer.Open", "clip": "anims/open"}]}],
      "children": [{"name": "Lid", "transform": {"position": [0, 0.6, -0.5]}}]})");
  }

  Object& Chest() {
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate("templates/chest", errors);
    // Thrown and not asserted: gtest's ASSERT macros return without a value and cannot be used in
    // a function that returns a reference.
    if (!loaded) throw std::runtime_error("the chest does not load: " + errors.ToString());
    return Instantiate(*loaded, _scene);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) _scene.Frame(FRAME);
  }

  test::TempContent _content;
  Registry _registry;
  // Declared after _content and _registry, as its initialiser uses both.
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
  LogCapture _log;
};

TEST_F(AnimatorTest, PlaysAStateByItsFullNameAndTheLidEndsInTheClipsLastPose) {
  Object& chest = Chest();
  Transform& lid = Found(chest.FindChild("Lid"), "Lid").GetTransform();
  Animator& animator = Found(chest.GetComponent<Animator>(), "the chest's animator");
  Run(2);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(animator.CurrentState(), "");

  animator.Play("Base Layer.Open");
  EXPECT_TRUE(animator.IsPlaying());
  EXPECT_EQ(animator.CurrentState(), "Base Layer.Open");
  Run(15);  // a quarter second: the top of the hop, the lid halfway
  EXPECT_NEAR(chest.GetTransform().LocalPosition().y, 0.5f, 1e-3f);
  EXPECT_NEAR(Angle(lid.LocalRotation(), Euler(-55.0f, 0.0f, 0.0f)), 0.0f, 0.1f);
  EXPECT_TRUE(animator.IsPlaying());

  // 30 frames in total make 0.5 seconds, the length of the clip, which does not loop: playing ends
  // and the last keys stay applied.
  Run(15);
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_NEAR(Angle(lid.LocalRotation(), Euler(-110.0f, 0.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(chest.GetTransform().LocalPosition().y, 0.0f, 1e-4f);
  // The curve drives only what it names: the lid keeps its hinge position.
  EXPECT_EQ(lid.LocalPosition(), Vec3(0.0f, 0.6f, -0.5f));
  Run(30);
  EXPECT_NEAR(Angle(lid.LocalRotation(), Euler(-110.0f, 0.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_FALSE(_log.Has("anim.missing_target"));
}

TEST_F(AnimatorTest, ThePausedClockHoldsThePose) {
  Object& chest = Chest();
  Transform& lid = Found(chest.FindChild("Lid"), "Lid").GetTransform();
  Found(chest.GetComponent<Animator>(), "animator").Play("Base Layer.Open");
  Run(15);
  const Quat held = lid.LocalRotation();
  _scene.GetClock().SetPaused(true);
  // Unpaused, 30 more frames would carry the lid on to -110 degrees, so an angle still near the
  // held one shows that the clip follows the scene's clock.
  Run(30);
  EXPECT_NEAR(Angle(lid.LocalRotation(), held), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedOnceAndChangesNothing) {
  Object& chest = Chest();
  Animator& animator = Found(chest.GetComponent<Animator>(), "animator");
  Run(1);
  animator.Play("Base Layer.Opn");
  animator.Play("Base Layer.Opn");
  Run(3);
  EXPECT_EQ(_log.Count("anim.unknown_state"), 1u);
  const LogRecord& record = Found(_log.Find("anim.unknown_state"), "the log line");
  EXPECT_NE(record.text.find("chest"), std::string::npos) << record.text;
  EXPECT_NE(record.text.find("Base Layer.Opn"), std::string::npos) << record.text;
  EXPECT_FALSE(animator.IsPlaying());
  EXPECT_EQ(animator.CurrentState(), "");
}

TEST_F(AnimatorTest, ADestroyedTargetIsSkippedWhileTheRestPlaysOn) {
  Object& chest = Chest();
  Animator& animator = Found(chest.GetComponent<Animator>(), "animator");
  animator.Play("Base Layer.Open");
  Run(3);
  _scene.Destroy(Found(chest.FindChild("Lid"), "Lid"));
  // 3 + 12 frames reach 0.25 seconds, the key at the top of the hop, so the chest's own curve has
  // lost no time to the destroyed lid.
  Run(12);
  EXPECT_NEAR(chest.GetTransform().LocalPosition().y, 0.5f, 1e-3f);
  EXPECT_TRUE(animator.IsPlaying());
  // Playing it again binds nothing anew: the lid stays gone, without a crash or a new line.
  animator.Play("Base Layer.Open");
  Run(40);
  EXPECT_FALSE(_log.Has("anim.missing_target"));
}

TEST_F(AnimatorTest, AMissingTargetIsLoggedOnceAndTheOtherCurvesPlay) {
  Object& chest = Chest();
  // Gone before the first Play, so the curve finds no Lid to bind to; in the test above it was
  // bound and then lost, which logs nothing.
  _scene.DestroyImmediate(Found(chest.FindChild("Lid"), "Lid"));
  Animator& animator = Found(chest.GetComponent<Animator>(), "animator");
  animator.Play("Base Layer.Open");
  Run(15);
  animator.Play("Base Layer.Open");
  Run(15);
  EXPECT_EQ(_log.Count("anim.missing_target"), 1u);
  const LogRecord& record = Found(_log.Find("anim.missing_target"), "the log line");
  EXPECT_NE(record.text.find("anims/open"), std::string::npos) << record.text;
  EXPECT_NE(record.text.find("\"Lid\""), std::string::npos) << record.text;
  // Shows that the second Play started over: 15 frames after it the hop is at its top, while 30
  // frames without a restart would have brought the chest back to 0.
  EXPECT_NEAR(chest.GetTransform().LocalPosition().y, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysAtTheFirstFrame) {
  Object& chest = Chest();
  Animator& animator = Found(chest.GetComponent<Animator>(), "animator");
  animator.SetDefaultState("Base Layer.Open");
  Run(1);
  EXPECT_EQ(animator.CurrentState(), "Base Layer.Open");
  EXPECT_TRUE(animator.IsPlaying());
}

}  // namespace
}  // namespace platform
