#include <gtest/gtest.h>

#include <string>

#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/platform/data/test_types.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// A component reference is checked against the tree as soon as the file is read, so that a
// wrong one stops the load (and the validator) instead of surfacing when a level is built.
struct Case {
  const char* name;
  std::string marker;  // the Probe's "marker" value
  std::string error;   // ":line: /pointer: message" after the file's name; empty: loads
};

class ComponentReferences : public testing::TestWithParam<Case> {};

TEST_P(ComponentReferences, AreTypeCheckedWhenTheFileIsRead) {
  const Case& c = GetParam();
  test::TempContent content;
  content.Write("t.json",
                "{\"format\": \"slimeline-template\", \"version\": 1,\n"
                "\"components\": [{\"type\": \"Probe\", \"marker\": " +
                    c.marker +
                    "}],\n"
                    "\"children\": [{\"name\": \"Tag\", \"components\": [{\"type\": "
                    "\"Marker\"}]}, {\"name\": \"Plain\"}]}");
  Registry registry;
  test::RegisterTestTypes(registry);
  AssetStore store(ContentPaths(content.Dir()), registry);

  test::ExpectTemplateLoad(store, content, c.error);
}

const Case CASES[] = {
    {"PathToTheRightType", R"("Tag")", ""},
    {"TypedFormOfTheRightType", R"({"object": "Tag", "type": "Marker"})", ""},
    {"PathToAnObjectWithoutOne", R"("Plain")",
     ":2: /components/0/marker: object \"Plain\" has no Marker component"},
    {"PathToAnObjectWithOtherComponents", R"("")",
     ":2: /components/0/marker: object \"\" has no Marker component"},
    {"TypedFormOfAnotherType", R"({"object": "", "type": "Probe"})",
     ":2: /components/0/marker: object \"\" has no Probe component that is a Marker"},
};

INSTANTIATE_TEST_SUITE_P(References, ComponentReferences, testing::ValuesIn(CASES),
                         named_cases::CaseName{});

}  // namespace
}  // namespace platform
