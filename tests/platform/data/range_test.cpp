/*
 * Writes small template files, loads them through an AssetStore and compares the outcome with an
 * expected error, to pin down how limits on numbers and list lengths are enforced while a file is
 * read. Tables of cases feed two parameterised tests: one fills in the fields of a component
 * registered with ranges, the other fills in the template's own transform. Each run makes its own
 * content folder, registry and store, so cases share no state. The expected text holds a line
 * number and a JSON pointer, so the line breaks in the written JSON are part of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// One bounded field of each kind a range applies to, set directly or through a setter.
class Emitter final : public Component {
 public:
  // Stores the value unclamped, so a rejected rate can come only from the Range given at
  // registration.
  void SetRate(float rate) { _rate = rate; }
  float Rate() const { return _rate; }

  int points = 16;
  std::uint32_t seed = 1;
  float fade = 0.25f;
  Vec3 extent{1.0f};
  float free = 0.0f;
  Vec3 offset{0.0f};
  Quat turn = QuatIdentity();
  Color tint;
  // Starts empty, which is outside the registered 1 to 3 items. Cases that leave the key out still
  // expect a clean load, so the limit applies to what a file writes and not to the default.
  std::vector<float> weights;

 private:
  float _rate = 10.0f;
};

struct Case {
  const char* name;
  std::string fields;  // the component entry's keys after "type"
  std::string error;   // ":line: /pointer: message" after the file's name; empty: loads
};

class RangedFields : public testing::TestWithParam<Case> {};

TEST_P(RangedFields, AreCheckedWhenTheFileIsRead) {
  const Case& c = GetParam();
  test::TempContent content;
  content.Write("t.json",
                "{\"format\": \"slimeline-template\", \"version\": 1,\n"
                "\"components\": [{\"type\": \"Emitter\",\n" +
                    c.fields + "}]}");
  Registry registry;
  // One Range reads differently by field type: a plain number is compared directly, a vector has
  // its numbers checked one by one, and for the list of weights it limits the item count.
  registry.Register<Emitter>("Emitter")
      .Field("points", &Emitter::points, Range{2, 256})
      .Field("seed", &Emitter::seed, Range{0, 1000})
      .Field("fade", &Emitter::fade, NON_NEGATIVE)
      .Field("extent", &Emitter::extent, Range{0, 100})
      .Field("free", &Emitter::free)
      .Field("offset", &Emitter::offset)
      .Field("turn", &Emitter::turn)
      .Field("tint", &Emitter::tint)
      .Field("weights", &Emitter::weights, Range{1, 3})
      .Property("rate", &Emitter::SetRate, Range{0, 10000});
  AssetStore store(ContentPaths(content.Dir()), registry);

  test::ExpectTemplateLoad(store, content, c.error);
}

// The large counts, 2147483647 and 4294967295, still fit 32 bits, so it is the range that rejects
// them. Messages show the parsed number, so 1e8 comes back as 100000000.0. A bad vector element is
// reported by index (200 in [1, 200, 1] is /extent/1), a bad length at the list itself.
const Case CASES[] = {
    {"BothEndsAreAllowed",
     R"("points": 2, "seed": 1000, "fade": 0, "extent": [0, 100, 5], "rate": 10000)", ""},
    {"AnUnboundedFieldTakesAnyNumber", R"("free": -1e30)", ""},
    {"ACountFarAboveItsRange", R"("points": 2147483647)",
     ":3: /components/0/points: expected a whole number from 2 to 256, got 2147483647"},
    {"ACountBelowItsRange", R"("points": 1)",
     ":3: /components/0/points: expected a whole number from 2 to 256, got 1"},
    {"ACountWrittenWithAnExponent", R"("points": 1e8)",
     ":3: /components/0/points: expected a whole number from 2 to 256, got 100000000.0"},
    {"AnUnsignedCountAboveItsRange", R"("seed": 4294967295)",
     ":3: /components/0/seed: expected a whole number from 0 to 1000, got 4294967295"},
    {"ANegativeDuration", R"("fade": -0.5)",
     ":3: /components/0/fade: expected a number of at least 0, got -0.5"},
    {"ARateThroughASetter", R"("rate": 1e9)",
     ":3: /components/0/rate: expected a number from 0 to 10000, got 1000000000.0"},
    {"OneNumberOfAVector", R"("extent": [1, 200, 1])",
     ":3: /components/0/extent/1: expected a number from 0 to 100, got 200"},
    {"AListOfAllowedLength", R"("weights": [1, 2, 3])", ""},
    {"AnEmptyList", R"("weights": [])",
     ":3: /components/0/weights: expected a list of 1 to 3 items, got 0"},
    {"ALongList", R"("weights": [1, 2, 3, 4])",
     ":3: /components/0/weights: expected a list of 1 to 3 items, got 4"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RangedFields, testing::ValuesIn(CASES), named_cases::CaseName{});

// A number that a double holds but a float does not: it would load as infinity.
const Case HUGE_NUMBERS[] = {
    {"InAVector", R"("offset": [0, 1e308, 0])",
     ":3: /components/0/offset/1: the number is too large"},
    {"InEulerAngles", R"("turn": [0, 0, 1e308])",
     ":3: /components/0/turn/2: the number is too large"},
    {"InAQuaternion", R"("turn": [0, 0, 1e39, 1])",
     ":3: /components/0/turn/2: the number is too large"},
    {"InAColour", R"("tint": [1, 1e300, 1])", ":3: /components/0/tint/1: the number is too large"},
    {"InANumber", R"("free": -1e300)", ":3: /components/0/free: the number is too large"},
};

// Runs the same test body over the second table. A float ends near 3.4e38, so 1e39 is already
// refused while the -1e30 of the first table loads.
INSTANTIATE_TEST_SUITE_P(Finite, RangedFields, testing::ValuesIn(HUGE_NUMBERS),
                         named_cases::CaseName{});

// Unlike in Case, an empty error would not mean that the file loads: the test expects a failure
// for each entry.
struct TransformCase {
  const char* name;
  std::string transform;
  std::string error;
};

class TransformNumbers : public testing::TestWithParam<TransformCase> {};

TEST_P(TransformNumbers, MustFitAFloat) {
  const TransformCase& c = GetParam();
  test::TempContent content;
  content.Write("t.json",
                "{\"format\": \"slimeline-template\", \"version\": 1,\n"
                "\"transform\": " +
                    c.transform + "}");
  Registry registry;
  // The registry stays empty because these files name no components.
  AssetStore store(ContentPaths(content.Dir()), registry);
  ErrorList errors;
  EXPECT_EQ(store.LoadTemplate("t", errors), nullptr);
  // Stops the test here on a wrong count, since the next line reads the first error.
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]), content.Shown("t.json") + c.error);
}

// Scale may be one number or three, and the pointer follows the form used: /transform/scale for
// the single number, /transform/scale/2 for the third of a list.
const TransformCase TRANSFORMS[] = {
    {"OneNumberScale", R"({"scale": 1e308})", ":2: /transform/scale: the number is too large"},
    {"ScaleVector", R"({"scale": [1, 1, 1e308]})",
     ":2: /transform/scale/2: the number is too large"},
    {"Position", R"({"position": [1e308, 0, 0]})",
     ":2: /transform/position/0: the number is too large"},
    {"Rotation", R"({"rotation": [0, 1e308, 0]})",
     ":2: /transform/rotation/1: the number is too large"},
};

INSTANTIATE_TEST_SUITE_P(Transforms, TransformNumbers, testing::ValuesIn(TRANSFORMS),
                         named_cases::CaseName{});

}  // namespace
}  // namespace platform
