/*
 * Feeds templates with one out-of-range value each through the asset store and checks that reading
 * them fails with an exact message. A parameterised test writes each row of the table as the only
 * component of a temporary file, registers the game's types and loads the file by name. The field
 * limits come from that registration, so a limit changed there needs the matching row changed
 * here. Nothing is shared between cases: each has its own content, registry and store.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/game_types.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/support/named_cases.h"

namespace game {
namespace {

using named_cases::PrintTo;

// A count, size or rate far outside what the game can use, in one component of a template.
struct Case {
  const char* name;
  std::string component;  // the component entry
  std::string error;      // "/pointer: message" expected among the file's errors
};

class ContentRanges : public testing::TestWithParam<Case> {};

TEST_P(ContentRanges, RejectAValueOutOfRangeWhenTheFileIsRead) {
  const Case& c = GetParam();
  platform::test::TempContent content;
  content.Write("t.json",
                "{\"format\": \"slimeline-template\", \"version\": 1,\n"
                "\"components\": [" +
                    c.component + "]}");
  platform::Registry registry;
  RegisterAllTypes(registry);
  platform::AssetStore store(platform::ContentPaths(content.Dir()), registry);

  platform::ErrorList errors;
  // Null means the whole template is refused; the value is not clamped into range.
  EXPECT_EQ(store.LoadTemplate("t", errors), nullptr);
  // This searches for part of the text, so other errors in the list would not fail the case; the
  // file name, line, pointer, range and value must match in full.
  EXPECT_NE(errors.ToString().find(content.Shown("t.json") + ":2: " + c.error), std::string::npos)
      << errors.ToString();
}

// The messages repeat the value as the file's kind of number: 1e8 in a whole-number field is
// refused for its range and shown as 100000000.0. The pointer follows nested keys and list
// positions, so the -2 in [1, -2, 1] is reported at size/1. 2147483647 still fits a 32-bit int, so
// those rows test the range and not a failed conversion.
const Case CASES[] = {
    {"BodyPoints", R"({"type": "StretchyBody", "_pointCount": 2147483647})",
     "/components/0/_pointCount: expected a whole number from 1 to 256, got 2147483647"},
    {"BodyPointsWithAnExponent", R"({"type": "StretchyBody", "_pointCount": 1e8})",
     "/components/0/_pointCount: expected a whole number from 1 to 256, got 100000000.0"},
    {"BodyColliders", R"({"type": "BodyColliders", "_count": 100000000})",
     "/components/0/_count: expected a whole number from 1 to 64, got 100000000"},
    {"ParticleRate", R"({"type": "ParticleSystem", "emissionRate": 1e9})",
     "/components/0/emissionRate: expected a number from 0 to 10000, got 1000000000.0"},
    {"MaxParticles", R"({"type": "ParticleSystem", "maxParticles": 2147483647})",
     "/components/0/maxParticles: expected a whole number from 0 to 100000, got 2147483647"},
    {"ParticleBurst", R"({"type": "ParticleSystem", "burstCount": 100000000})",
     "/components/0/burstCount: expected a whole number from 0 to 100000, got 100000000"},
    {"TubeSides", R"({"type": "PathMesh", "desc": {"sides": 1000}})",
     "/components/0/desc/sides: expected a whole number from 3 to 64, got 1000"},
    {"RingsPerSegment", R"({"type": "PathMesh", "desc": {"ringsPerSegment": 100000000}})",
     "/components/0/desc/ringsPerSegment: expected a whole number from 1 to 64, got 100000000"},
    {"PathMaterialIndex",
     R"({"type": "PathMesh", "desc": {"channels": [{"materialIndex": 2147483647}, {}]}})",
     "/components/0/desc/channels/0/materialIndex: expected a whole number from 0 to 15, got "
     "2147483647"},
    {"FontSize", R"({"type": "Label", "fontSize": 1e7})",
     "/components/0/fontSize: expected a number of at most 512, got 10000000.0"},
    {"NegativeFade", R"({"type": "Panel", "_animDuration": -1})",
     "/components/0/_animDuration: expected a number of at least 0, got -1"},
    {"NegativeColliderSize", R"({"type": "BoxCollider", "size": [1, -2, 1]})",
     "/components/0/size/1: expected a number of at least 0, got -2"},
    {"MeshSegments", R"({"type": "MeshRenderer", "mesh": {"primitive": "sphere", "rings": 1e6}})",
     "/components/0/mesh/rings: expected a whole number from 2 to 256, got 1000000.0"},
    {"HoverHeight", R"({"type": "HoverAnimation", "_targetMove": -1e6})",
     "/components/0/_targetMove: expected a number from -100 to 100, got -1000000.0"},
    {"NegativeHoverTime", R"({"type": "HoverAnimation", "_duration": -0.5})",
     "/components/0/_duration: expected a number from 0 to 3600, got -0.5"},
    {"PulseScale", R"({"type": "PulseAnimation", "_targetScale": 1e9})",
     "/components/0/_targetScale: expected a number from 0 to 100, got 1000000000.0"},
};

INSTANTIATE_TEST_SUITE_P(Counts, ContentRanges, testing::ValuesIn(CASES), named_cases::CaseName{});

}  // namespace
}  // namespace game
