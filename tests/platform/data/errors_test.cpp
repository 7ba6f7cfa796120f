/*
 * Writes small content folders to disk, loads them through an AssetStore and compares every
 * reported error, word for word, with its file, line and JSON pointer. Most refusals are rows of
 * one table, run by a single parameterised test that surrounds the row's t.json with a fixed set
 * of helper files. Separate tests cover how deep files may nest, data assets loaded by name, and
 * an asset format registered from outside the store. Each test fills a Registry before it loads
 * anything, since type names and formats in the files are looked up there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/asset_store.h"
#include "platform/data/object_tree.h"
#include "platform/data/template.h"
#include "tests/platform/data/data_test_support.h"
#include "tests/platform/data/test_types.h"
#include "tests/support/found.h"
#include "tests/support/named_cases.h"

namespace platform {
namespace {

using named_cases::PrintTo;

// A template "t" whose body is `components` / `children` etc. written after the header line.
std::string TemplateFile(std::string_view body) {
  return "{\"format\": \"slimeline-template\", \"version\": 1,\n" + std::string(body) + "\n}";
}

// One row of the table: a t.json that must be refused, and the full list of errors its loading
// must give.
struct Case {
  const char* name;
  std::string file;                 // content of t.json
  // The test puts the content folder in front of each entry. Where a message itself quotes a path
  // in that folder, the row writes {content}, because the temp folder's name differs from run to
  // run.
  std::vector<std::string> errors;  // "name.json:line: /pointer: message", name inside content/
};

class LoadErrors : public testing::TestWithParam<Case> {};

TEST_P(LoadErrors, ReportTheExactPlace) {
  const Case& c = GetParam();
  test::TempContent content;
  content.Write("t.json", c.file);
  content.Write("data/tuning.json", R"({"format": "slimeline-data", "version": 1,
    "type": "Tuning"})");
  content.Write("data/broken.json",
                "{\"format\": \"slimeline-data\", \"version\": 1,\n"
                "\"type\": \"Tuning\", \"fields\": {\"speed\": \"fast\"}}");
  // Has a Marker on "Shine", but no Probe there and no object "Glow", which is what the two
  // override rows ask for.
  content.Write(
      "pickup.json",
      TemplateFile(R"("children": [{"name": "Shine", "components": [{"type": "Marker"}]}])"));
  // Closes a ring with the TemplateLoop row: t.json includes loop, and loop includes t again.
  content.Write("loop.json", TemplateFile(R"("children": [{"template": "t"}])"));
  // Written past Write(), which puts files below the content folder. The file exists, so the
  // AssetOutside row shows that the path is refused for its ".." step and not because nothing is
  // there.
  std::ofstream(content.Outside() / "secret.json") << TemplateFile("");
  Registry registry;
  test::RegisterTestTypes(registry);
  AssetStore store(ContentPaths(content.Dir()), registry);

  ErrorList errors;
  EXPECT_EQ(store.Load("t", errors), nullptr);
  std::vector<std::string> expected;
  for (std::string e : c.errors) {
    // 9 is the length of "{content}". The loop takes each string by value, since the row itself is
    // const. Shown("") ends in a separator, so a relative file name can follow it directly.
    if (const std::size_t at = e.find("{content}"); at != std::string::npos) {
      e.replace(at, 9, content.Shown(""));
    }
    expected.push_back(content.Shown("") + e);
  }
  std::vector<std::string> got;
  for (const DataError& e : errors.Errors()) got.push_back(FormatError(e));
  // Comparing whole lists also catches an extra error, a missing one and a changed order.
  EXPECT_EQ(got, expected);
}

const Case CASES[] = {
    {"Syntax",
     "{\"format\": \"slimeline-template\",\n\"version\": 1,\n}",
     {"t.json:3: syntax error while parsing object key - unexpected '}'; expected string "
      "literal"}},
    {"Format",
     R"({"format": "slimeline-scene", "version": 1})",
     {"t.json:1: /format: unknown format \"slimeline-scene\" (expected slimeline-data, "
      "slimeline-template)"}},
    {"NoFormat",
     R"({"version": 1})",
     {"t.json:1: expected a \"format\" string (\"slimeline-data\", \"slimeline-template\", ...)"}},
    {"Version",
     R"({"format": "slimeline-template", "version": 2})",
     {"t.json:1: /version: version 2 is newer than this game reads (1)"}},
    {"UnknownKey",
     TemplateFile(R"("nmae": "Runner")"),
     {"t.json:2: /nmae: unknown key \"nmae\" in an object (expected name, tag, layer, active, "
      "transform, components, children, format, version)"}},
    {"UnknownType",
     TemplateFile(R"("components": [{"type": "Probe"}, {"type": "Prob"}])"),
     {"t.json:2: /components/1/type: unknown component type \"Prob\""}},
    {"NotAComponent",
     TemplateFile(R"("components": [{"type": "Entry"}])"),
     {"t.json:2: /components/0/type: \"Entry\" is not a component"}},
    {"UnknownField",
     TemplateFile(R"("components": [{"type": "Marker", "lable": "x"}])"),
     {"t.json:2: /components/0/lable: unknown field \"lable\" of Marker (its fields: label)"}},
    {"WrongType",
     TemplateFile("\"children\": [{}, {\"components\": [\n{\"type\": \"Marker\"},\n"
                  "{\"type\": \"Probe\", \"speed\": \"fast\"}]}]"),
     {"t.json:4: /children/1/components/1/speed: expected a number, got a string"}},
    {"FractionForAnInteger",
     TemplateFile(R"("components": [{"type": "Probe", "count": 2.5}])"),
     {"t.json:2: /components/0/count: expected a whole number, got 2.5"}},
    {"Enum",
     TemplateFile(R"("components": [{"type": "Probe", "mood": "Sad"}])"),
     {"t.json:2: /components/0/mood: expected one of Calm, Angry, got \"Sad\""}},
    {"Colour",
     TemplateFile(R"("components": [{"type": "Probe", "tint": "#12345"}])"),
     {"t.json:2: /components/0/tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got "
      "\"#12345\""}},
    {"VectorSize",
     TemplateFile(R"("components": [{"type": "Probe", "v3": [1, 2]}])"),
     {"t.json:2: /components/0/v3: expected an array of 3 numbers, got 2"}},
    {"ListItem",
     TemplateFile("\"components\": [{\"type\": \"Probe\",\n\"weights\": [1,\ntrue]}]"),
     {"t.json:4: /components/0/weights/1: expected a number, got a boolean"}},
    {"GradientTime",
     TemplateFile(R"("components": [{"type": "Probe", "ramp": {"colorKeys": [{"time": 2,
       "color": "#fff"}]}}])"),
     {"t.json:2: /components/0/ramp/colorKeys/0/time: expected a time from 0 to 1, got 2",
      "t.json:3: /components/0/ramp/colorKeys/0/color: expected a colour \"#RRGGBB\" or "
      "\"#RRGGBBAA\", got \"#fff\""}},
    {"DanglingReference",
     TemplateFile("\"children\": [{\"name\": \"Body\"}],\n"
                  "\"components\": [{\"type\": \"Probe\", \"target\": \"Body/Head\"}]"),
     {"t.json:3: /components/0/target: no object at \"Body/Head\""}},
    {"ComponentMissing",
     TemplateFile("\"children\": [{\"name\": \"Body\"}],\n"
                  "\"components\": [{\"type\": \"Probe\",\n"
                  "\"peer\": {\"object\": \"Body\", \"type\": \"Probe\"}}]"),
     {"t.json:4: /components/0/peer: object \"Body\" has no Probe component"}},
    {"AbsoluteReference",
     TemplateFile(R"("components": [{"type": "Probe", "target": "/Body"}])"),
     {"t.json:2: /components/0/target: expected a path of child names from the root, like "
      "\"Body/Head\", got \"/Body\""}},
    {"RequiredField",
     TemplateFile("\"components\": [\n{\"type\": \"Secretive\"}]"),
     {"t.json:3: /components/0: missing required field \"_target\" of Secretive"}},
    {"MissingAsset",
     TemplateFile(R"("components": [{"type": "Probe", "tuning": "data/none"}])"),
     {"t.json:2: /components/0/tuning: no asset \"data/none\" (there is no file " +
      std::string("{content}data/none.json)")}},
    {"AssetOfAnotherKind",
     TemplateFile(R"("components": [{"type": "Probe", "entries": [{"prefab": "data/tuning"}]}])"),
     {"t.json:2: /components/0/entries/0/prefab: asset \"data/tuning\" is a Tuning, expected a "
      "Template"}},
    {"BrokenAsset",
     TemplateFile(R"("components": [{"type": "Probe", "tuning": "data/broken"}])"),
     {"data/broken.json:2: /fields/speed: expected a number, got a string"}},
    {"AssetOutside",
     TemplateFile(R"("children": [{"template": "../secret"}])"),
     {"t.json:2: /children/0/template: \"../secret\" is a \"..\" step, which would leave the "
      "content folder"}},
    {"TemplateLoop",
     TemplateFile(R"("children": [{"template": "loop"}])"),
     {"loop.json:2: /children/0/template: asset \"t\" refers back to itself: t.json → "
      "loop.json → t.json"}},
    {"TemplateIncludesItself",
     TemplateFile(R"("children": [{"name": "Again", "template": "t"}])"),
     {"t.json:2: /children/0/template: asset \"t\" refers back to itself: t.json → t.json"}},
    {"OverrideOfAMissingComponent",
     TemplateFile(R"("children": [{"template": "pickup",
       "overrides": [{"object": "Shine", "type": "Probe", "speed": 1}]}])"),
     {"t.json:3: /children/0/overrides/0/type: \"pickup\" has no Probe on \"Shine\""}},
    {"OverrideOfAMissingObject",
     TemplateFile(R"("children": [{"template": "pickup",
       "overrides": [{"object": "Glow", "type": "Marker"}]}])"),
     {"t.json:3: /children/0/overrides/0/object: no object \"Glow\" in \"pickup\""}},
    {"NumberOutOfRange",
     TemplateFile(R"("components": [{"type": "Probe", "speed": 1e300}])"),
     {"t.json:2: /components/0/speed: the number is too large"}},
    {"DeepNesting",
     TemplateFile([] {
       // One `children` list to start with and 64 wrapped around it make 65 nested lists, which
       // goes past the limit by more than one object.
       std::string nested = "\"children\": [{}]";
       for (int i = 0; i < 64; ++i) nested = "\"children\": [{" + nested + "}]";
       return nested;
     }()),
     {"t.json:2: " +
      [] {
        // The root has an empty pointer and is level 1, so 64 steps lead to level 65, the first
        // one too deep. The object below it gives no error of its own.
        std::string pointer;
        for (int i = 0; i < 64; ++i) pointer += "/children/0";
        return pointer;
      }() +
      ": children nest deeper than 64 levels"}},
    // A header value is quoted in its message, whatever it holds.
    {"VersionAList",
     R"({"format": "slimeline-template", "version": [[1]]})",
     {"t.json:1: /version: expected a version from 1 to 1, got […]"}},
    {"FormatAList",
     R"({"format": ["slimeline-template"], "version": 1})",
     {"t.json:1: /format: expected a \"format\" string (\"slimeline-data\", "
      "\"slimeline-template\", "
      "...)"}},
    {"VersionNestedTooDeep",
     "{\"format\": \"slimeline-template\", \"version\": " + std::string(100000, '[') +
         std::string(100000, ']') + "}",
     {"t.json:1: /version" +
      [] {
        // The root object is level 1 and the array at /version is level 2, so 255 further steps
        // reach level 257, the first beyond 256. The other 99,744 arrays add no errors.
        std::string pointer;
        for (int i = 0; i < 255; ++i) pointer += "/0";
        return pointer;
      }() +
      ": arrays and objects nest deeper than 256 levels"}},
    {"EveryErrorOfAFile",
     TemplateFile("\"name\": 5,\n\"components\": [{\"type\": \"Probe\", \"speed\": true,\n"
                  "\"mood\": 1}]"),
     {"t.json:2: /name: expected a string, got a number",
      "t.json:3: /components/0/speed: expected a number, got a boolean",
      "t.json:4: /components/0/mood: expected one of Calm, Angry, got a number"}},
};

INSTANTIATE_TEST_SUITE_P(Templates, LoadErrors, testing::ValuesIn(CASES), named_cases::CaseName{});

// Template `c<index>`: children nested as deep as one file allows, the deepest a copy of
// `c<index + 1>` (in the last file of the chain, a plain object).
std::string ChainFile(int index, int last) {
  // The innermost object is either the link to the next file or, in the last one, an empty object
  // that ends the chain.
  std::string object =
      index == last ? "{}" : "{\"template\": \"c" + std::to_string(index + 1) + "\"}";
  // Counting starts at 2 because two levels exist without a wrap: the root that TemplateFile
  // writes and the innermost object. The MAX_TREE_DEPTH - 2 wraps fill the levels between them.
  for (int i = 2; i < tree::MAX_TREE_DEPTH; ++i) object = "{\"children\": [" + object + "]}";
  return TemplateFile("\"children\": [" + object + "]");
}

// Writes LAST + 1 files, c0 to c32, and enters the chain at two points. From c1 it is 32 files
// long and must load; from c0 it is 33 and must be refused. One set of files thus tests both sides
// of the limit.
TEST(TemplateChains, NestAtMostThirtyTwoFilesDeep) {
  constexpr int LAST = static_cast<int>(AssetStore::MAX_NESTED_FILES);
  test::TempContent content;
  for (int i = 0; i <= LAST; ++i)
    content.Write("c" + std::to_string(i) + ".json", ChainFile(i, LAST));
  Registry registry;
  test::RegisterTestTypes(registry);

  {
    // c1 … c32: as deep as files and objects in them may go, and it still builds.
    AssetStore store(ContentPaths(content.Dir()), registry);
    ErrorList errors;
    const Template* deepest = store.LoadTemplate("c1", errors);
    ASSERT_NE(deepest, nullptr) << errors.ToString();
    Scene scene;
    const Object* at = &Instantiate(*deepest, scene);
    int depth = 1;
    // Each object in the chain has a single child, so following the first one visits them all. The
    // count starts at 1 for the root.
    while (!at->GetTransform().Children().empty()) {
      at = &at->GetTransform().Children().front()->Owner();
      ++depth;
    }
    // Each file but the last adds the objects above its copy of the next one.
    EXPECT_EQ(depth, (LAST - 1) * (tree::MAX_TREE_DEPTH - 1) + tree::MAX_TREE_DEPTH);
  }

  // A new store, so that c0 is loaded with none of the chain already in it.
  AssetStore store(ContentPaths(content.Dir()), registry);
  ErrorList errors;
  EXPECT_EQ(store.LoadTemplate("c0", errors), nullptr);
  std::string pointer;
  for (int i = 1; i < tree::MAX_TREE_DEPTH; ++i) pointer += "/children/0";
  ASSERT_EQ(errors.Size(), 1u) << errors.ToString();
  EXPECT_EQ(FormatError(errors[0]),
            content.Shown("c31.json") + ":2: " + pointer +
                "/template: asset \"c32\" would be file 33 of a chain of files that refer to each "
                "other; at most 32 may nest (c0.json → c1.json → … → c31.json → c32.json)");
}

// Covers assets that are plain data: a good one with a reference to another, then three that are
// refused for different reasons. The refused ones share a list that was checked to be empty
// before, so it holds just their errors, in the order they were loaded.
TEST(DataAssets, LoadByNameAndRejectObjectReferences) {
  test::TempContent content;
  content.Write("data/a.json", R"({"format": "slimeline-data", "version": 1, "type": "Tuning",
    // designers' note
    "fields": {"speed": 2.5, "lives": 4, "others": ["data/b"]}})");
  content.Write("data/b.json", R"({"format": "slimeline-data", "version": 1, "type": "Tuning"})");
  content.Write("data/bad.json",
                "{\"format\": \"slimeline-data\", \"version\": 1,\n"
                "\"type\": \"Probe\"}");
  // `where` is a field of Tuning that takes an object path. A data asset has no object tree in
  // which "Body" could be found, so the value is refused though it is a well-formed path.
  content.Write("data/pointing.json",
                "{\"format\": \"slimeline-data\", \"version\": 1,\n"
                "\"type\": \"Tuning\", \"fields\": {\"where\": \"Body\"}}");
  content.Write("data/unknown.json",
                "{\"format\": \"slimeline-data\", \"version\": 1,\n"
                "\"type\": \"Nope\", \"extra\": 1}");
  Registry registry;
  test::RegisterTestTypes(registry);
  AssetStore store(ContentPaths(content.Dir()), registry);

  ErrorList errors;
  auto* a = store.Load<test::Tuning>("data/a", errors);
  ASSERT_NE(a, nullptr) << errors.ToString();
  EXPECT_EQ(a->speed, 2.5f);
  EXPECT_EQ(a->lives, 4);
  ASSERT_EQ(a->others.size(), 1u);
  // Compares pointers, not contents: the reference inside data/a and a direct load by name must
  // lead to the same object in the store.
  EXPECT_EQ(a->others[0].Get(), store.Load("data/b", errors));
  EXPECT_TRUE(errors.Empty());

  EXPECT_EQ(store.Load("data/bad", errors), nullptr);
  EXPECT_EQ(store.Load("data/unknown", errors), nullptr);
  EXPECT_EQ(store.Load("data/pointing", errors), nullptr);
  std::vector<std::string> got;
  for (const DataError& e : errors.Errors()) got.push_back(FormatError(e));
  // data/unknown gives two errors, and the unknown key comes before the unknown type although
  // "type" stands first on the line.
  EXPECT_EQ(got,
            (std::vector<std::string>{
                content.Shown("data/bad.json") + ":2: /type: \"Probe\" is not a data asset type",
                content.Shown("data/unknown.json") +
                    ":2: /extra: unknown key \"extra\" in a data asset (expected format, "
                    "version, type, fields)",
                content.Shown("data/unknown.json") + ":2: /type: unknown data asset type \"Nope\"",
                content.Shown("data/pointing.json") +
                    ":2: /fields/where: a data asset cannot point at objects",
            }));

  // Asking again for a broken asset gives its errors again, found once.
  ErrorList again;
  EXPECT_EQ(store.Load("data/bad", again), nullptr);
  EXPECT_EQ(again.Size(), 1u);
}

// An asset kind of another module, loaded from its own format.
class Note final : public Asset {
 public:
  std::string text;
};

// Carries a typed reference, so loading a template with this component has to load a Note through
// the registered format.
class NoteHolder final : public Component {
 public:
  Ref<Note> note;
};

TEST(AssetFormats, OtherModulesLoadTheirOwnFormats) {
  test::TempContent content;
  content.Write("notes/hello.json", R"({"format": "test-note", "version": 1, "text": "hi"})");
  content.Write("notes/bad.json", "{\"format\": \"test-note\", \"version\": 1,\n\"text\": 3}");
  content.Write("holder.json", R"({"format": "slimeline-template", "version": 1,
    "components": [{"type": "NoteHolder", "note": "notes/hello"}]})");
  Registry registry;
  registry.Register<NoteHolder>("NoteHolder").Field("note", &NoteHolder::note);
  // Runs for files whose `format` is "test-note". It returns the finished asset, or null after the
  // reason has gone into ctx.errors, which is the list the caller of Load sees.
  registry.RegisterAssetFormat("test-note", [](AssetLoadContext& ctx) -> std::unique_ptr<Asset> {
    if (!AssetStore::CheckHeader(ctx.doc, "test-note", 1, ctx.errors)) return nullptr;
    DecodeContext decode(ctx.doc, ctx.errors, ctx.store.GetRegistry(), &ctx.store);
    auto note = std::make_unique<Note>();
    // value() gives the null Json when the key is missing, where at() would throw.
    const Json text = ctx.doc.Root().value("text", Json());
    if (!reflect::ReadString(text, "/text", decode, note->text)) return nullptr;
    return note;
  });
  AssetStore store(ContentPaths(content.Dir()), registry);

  ErrorList errors;
  const Template* holder = store.LoadTemplate("holder", errors);
  ASSERT_NE(holder, nullptr) << errors.ToString();
  Scene scene;
  Object& root = Instantiate(*holder, scene);
  const NoteHolder& noteHolder = Found(root.GetComponent<NoteHolder>(), "NoteHolder on the root");
  ASSERT_TRUE(noteHolder.note);
  EXPECT_EQ(noteHolder.note->text, "hi");

  // Uses the same list as the holder's load, so finding one error below also shows that the holder
  // added none.
  EXPECT_EQ(store.Load<Note>("notes/bad", errors), nullptr);
  ASSERT_EQ(errors.Size(), 1u);
  EXPECT_EQ(FormatError(errors[0]),
            content.Shown("notes/bad.json") + ":2: /text: expected a string, got a number");
}

}  // namespace
}  // namespace platform
