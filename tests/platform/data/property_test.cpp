#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"

namespace platform {
namespace {

// A component whose values only make sense through its setters: the level is clamped, and the
// label remembers every level written, so a test sees what the loader called and in which order.
class Gauge final : public Component {
 public:
  float Level() const { return _level; }
  void SetLevel(float level) {
    _level = std::clamp(level, 0.0f, 1.0f);
    journal.push_back("level");
  }
  const Vec3& Offset() const { return _offset; }
  void SetOffset(const Vec3& offset) {
    _offset = offset;
    journal.push_back("offset");
  }
  // Two values set together, as a setter with two parameters.
  void SetRange(float low, float high) {
    _low = low;
    _high = high;
    journal.push_back("range");
  }
  float Low() const { return _low; }
  float High() const { return _high; }

  std::vector<std::string> journal;
  bool levelSetAtCreate = false;

 protected:
  void OnCreate() override { levelSetAtCreate = !journal.empty(); }

 private:
  float _level = 0.5f;
  Vec3 _offset{0.0f};
  float _low = 0.0f;
  float _high = 1.0f;
};

class PropertyTest : public testing::Test {
 protected:
  PropertyTest() {
    // Listed in an order unlike the alphabetical one that JSON objects are read in.
    _registry.Register<Gauge>("Gauge")
        .Property("offset", &Gauge::SetOffset)
        .Property("level", &Gauge::SetLevel)
        .Property<float>("low", [](Gauge& g, float low) { g.SetRange(low, g.High()); })
        .Property<float>("high", [](Gauge& g, float high) { g.SetRange(g.Low(), high); });
  }

  Gauge* Build(const std::string& components) {
    // A file per build: the store keeps what it has loaded.
    const std::string name = "t" + std::to_string(_builds++);
    _content.Write(
        name + ".json",
        R"({"format": "slimeline-template", "version": 1, "components": [)" + components + "]}");
    ErrorList errors;
    const Template* loaded = _store.LoadTemplate(name, errors);
    EXPECT_TRUE(errors.Empty()) << errors.ToString();
    if (!loaded) return nullptr;
    return Instantiate(*loaded, _scene).GetComponent<Gauge>();
  }

  test::TempContent _content;
  Registry _registry;
  AssetStore _store{ContentPaths(_content.Dir()), _registry};
  Scene _scene;
  int _builds = 0;
};

TEST_F(PropertyTest, LoadedValuesGoThroughTheSetterBeforeOnCreate) {
  Gauge* gauge = Build(R"({"type": "Gauge", "level": 7, "offset": [1, 2, 3]})");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Level(), 1.0f);  // clamped as in code
  EXPECT_EQ(gauge->Offset(), Vec3(1, 2, 3));
  EXPECT_TRUE(gauge->levelSetAtCreate);
}

TEST_F(PropertyTest, FieldsAreWrittenInTheTypesOrder) {
  Gauge* gauge = Build(R"({"type": "Gauge", "level": 0.25, "offset": [0, 1, 0]})");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->journal, (std::vector<std::string>{"offset", "level"}));
}

TEST_F(PropertyTest, ASetterOfTwoValuesKeepsTheOneTheFileLeavesOut) {
  Gauge* gauge = Build(R"({"type": "Gauge", "high": 4})");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Low(), 0.0f);
  EXPECT_EQ(gauge->High(), 4.0f);
  gauge = Build(R"({"type": "Gauge", "low": -2, "high": 4})");
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->Low(), -2.0f);
  EXPECT_EQ(gauge->High(), 4.0f);
}

TEST_F(PropertyTest, AWrongValueIsReportedAndNothingIsBuilt) {
  _content.Write("t.json", R"({"format": "slimeline-template", "version": 1,
  "components": [{"type": "Gauge", "level": "full"}]})");
  ErrorList errors;
  EXPECT_EQ(_store.LoadTemplate("t", errors), nullptr);
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]),
            _content.Shown("t.json") + ":2: /components/0/level: expected a number, got a string");
}

}  // namespace
}  // namespace platform
