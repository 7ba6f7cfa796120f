/*
 * Writes small JSON clips into a temporary content folder, loads them through the asset store and
 * checks either the resulting clip or the error reported. One fixture supplies the folder, the
 * type registry and the store; the types have to be registered before the first load. The failure
 * tests reuse it with a table of broken bodies, each wrapped in the same valid header. Every body
 * should hold a single fault, because the test expects no asset and exactly one error, at a given
 * place in the document.
 */
#include "platform/anim/anim_clip_asset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/anim_types.h"
#include "platform/data/asset_store.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

class ClipLoading : public testing::Test {
 protected:
  // Runs after the members are built and before the test body, so the clip types are registered by
  // the time a test loads anything.
  ClipLoading() { RegisterAnimTypes(_registry); }

  test::TempContent _content;
  Registry _registry;
  // Built from the two members above it. Members are initialised in order of declaration, so this
  // one has to stay last.
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
};

TEST_F(ClipLoading, ReadsLengthLoopAndEveryCurve) {
  _content.Write("anims/open.json", R"({"format": "slimeline-anim-clip", "version": 1,
    "length": 1.5, "loop": true,
    "curves": [
      {"target": "Lid", "property": "localRotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [-110, 0, 0]}]},
      {"property": "localScale", "keys": [{"time": 0.25, "value": [1, 2, 1]}]}
    ]})");
  ErrorList errors;
  const auto* asset = _store.Load<AnimClipAsset>("anims/open", errors);
  ASSERT_NE(asset, nullptr) << errors.ToString();
  const AnimClip& clip = asset->Clip();
  // The JSON holds no name; the clip takes the path passed to Load, without the .json ending.
  EXPECT_EQ(clip.name, "anims/open");
  EXPECT_FLOAT_EQ(clip.length, 1.5f);
  EXPECT_TRUE(clip.loop);
  ASSERT_EQ(clip.curves.size(), 2u);
  EXPECT_EQ(clip.curves[0].target, "Lid");
  EXPECT_EQ(clip.curves[0].property, AnimProperty::LocalRotation);
  ASSERT_EQ(clip.curves[0].keys.size(), 2u);
  // The rotation stays as the three numbers written in the file; -110 is not wrapped into another
  // range.
  EXPECT_EQ(clip.curves[0].keys[1].value, Vec3(-110.0f, 0.0f, 0.0f));
  EXPECT_EQ(clip.curves[1].target, "");
  EXPECT_EQ(clip.curves[1].property, AnimProperty::LocalScale);
  // A curve may hold a single key, and its first key need not be at time 0.
  EXPECT_FLOAT_EQ(clip.curves[1].keys[0].time, 0.25f);
}

// The body must leave out the closing brace of the document, which the test adds. The message is
// only searched for, so a case can name just the words that matter.
struct ErrorCase {
  const char* name;
  const char* body;  // after the header
  const char* pointer;
  const char* message;  // a part of the message
};

// ClipLoading already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ClipErrors : public ClipLoading, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ClipErrors, AreReportedAtTheirPointer) {
  const ErrorCase& c = GetParam();
  _content.Write("anims/bad.json",
                 std::string(R"({"format": "slimeline-anim-clip", "version": 1, )") + c.body + "}");
  ErrorList errors;
  EXPECT_EQ(_store.Load<AnimClipAsset>("anims/bad", errors), nullptr);
  // Exactly one error: a fault must not set off further reports about the same clip.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  const std::string shown = FormatError(errors[0]);
  EXPECT_EQ(errors[0].pointer, c.pointer) << shown;
  EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // shown text opens with the file's name and a colon.
  EXPECT_EQ(shown.rfind(_content.Shown("anims/bad.json") + ":", 0), 0u) << shown;
}

// A macro and not a constant, because only string literals are joined with their neighbours at
// compile time. Its one key is at time 0, which fits even the case with length 0, so it adds no
// second error.
#define KEYS_OK R"("keys": [{"time": 0, "value": [0, 0, 0]}])"

// A missing field is reported at the object that lacks it, such as /curves/0 for absent keys, and
// a bad value at its own place. Order faults point at the later item: keys at 0.5 and 0.5 fail at
// keys/1, since equal times do not increase, and a repeated curve fails at curves/1. Length 0 is
// within 0 to 3600, so the looping case is reported at /loop. 1e300 is valid JSON but far above
// the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Clips, ClipErrors,
    testing::Values(
        ErrorCase{"NoLength", R"("curves": [])", "", "needs \"length\""},
        ErrorCase{"LengthNotANumber", R"("length": "long", "curves": [])", "/length",
                  "expected a number"},
        ErrorCase{"NegativeLength", R"("length": -1, "curves": [])", "/length",
                  "expected 0 to 3600 seconds"},
        ErrorCase{"LengthTooBigForAFloat", R"("length": 1e300, "curves": [])", "/length", "finite"},
        ErrorCase{"LoopingWithoutLength",
                  R"("length": 0, "loop": true, "curves": [{)" KEYS_OK
                  R"(, "property": "localPosition"}])",
                  "/loop", "length above 0"},
        ErrorCase{"UnknownKey",
                  R"("length": 1, "speed": 2, "curves": [{"property": "localScale", )" KEYS_OK "}]",
                  "/speed", ""},
        ErrorCase{"NoCurves", R"("length": 1, "curves": [])", "/curves",
                  "expected 1 to 256 curves"},
        ErrorCase{"CurveNotAnObject", R"("length": 1, "curves": [3])", "/curves/0",
                  "expected a curve"},
        ErrorCase{"CurveWithoutKeys", R"("length": 1, "curves": [{"property": "localScale"}])",
                  "/curves/0", "needs \"keys\""},
        ErrorCase{"UnknownProperty",
                  R"("length": 1, "curves": [{"property": "colour", )" KEYS_OK "}]",
                  "/curves/0/property", "unknown property \"colour\""},
        ErrorCase{"TargetNotText",
                  R"("length": 1, "curves": [{"target": 4, "property": "localScale", )" KEYS_OK
                  "}]",
                  "/curves/0/target", "expected a string"},
        ErrorCase{"NoKeys", R"("length": 1, "curves": [{"property": "localScale", "keys": []}])",
                  "/curves/0/keys", "expected 1 to 4096 keys"},
        ErrorCase{"KeyWithoutValue",
                  R"("length": 1, "curves": [{"property": "localScale", "keys": [{"time": 0}]}])",
                  "/curves/0/keys/0", "needs \"value\""},
        ErrorCase{"KeyTimeAfterTheEnd",
                  R"("length": 1, "curves": [{"property": "localScale",
                     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1.5, "value": [1, 1, 1]}]}])",
                  "/curves/0/keys/1/time", "outside the clip"},
        ErrorCase{"KeyTimeNegative",
                  R"("length": 1, "curves": [{"property": "localScale",
                     "keys": [{"time": -0.1, "value": [1, 1, 1]}]}])",
                  "/curves/0/keys/0/time", "outside the clip"},
        ErrorCase{"KeyTimesGoingBack",
                  R"("length": 1, "curves": [{"property": "localScale",
                     "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}])",
                  "/curves/0/keys/1/time", "must increase"},
        ErrorCase{"ValueOfTwoNumbers",
                  R"("length": 1, "curves": [{"property": "localScale",
                     "keys": [{"time": 0, "value": [1, 1]}]}])",
                  "/curves/0/keys/0/value", ""},
        ErrorCase{"ValueTooBigForAFloat",
                  R"("length": 1, "curves": [{"property": "localScale",
                     "keys": [{"time": 0, "value": [1, 1e300, 1]}]}])",
                  "/curves/0/keys/0/value/1", "too large"},
        ErrorCase{"TwoCurvesOnOneValue",
                  R"("length": 1, "curves": [{"target": "Lid", "property": "localScale", )" KEYS_OK
                  R"(}, {"target": "Lid", "property": "localScale", )" KEYS_OK "}]",
                  "/curves/1", "already animates localScale of \"Lid\""}),
    named_cases::CaseName{});

#undef KEYS_OK

}  // namespace
}  // namespace platform
