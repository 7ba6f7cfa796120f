/*
 * Regenerates the stages of a level's finish inside its JSON file. The level is built in memory,
 * its Finish component generates the stage blocks and path points, and these are written out as
 * text that replaces two members of the file, so the rest keeps its layout and comments. JSON
 * pointers link the two sides: ObjectAt goes from the file to the built object, PointerOf back
 * again. Those links have to be worked out before Generate changes the built tree, and all text
 * positions refer to the file as it was read.
 */
#include "tools/level_tool/generate_finish.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "game/finish/finish.h"
#include "game/game_types.h"
#include "platform/core/object.h"
#include "platform/core/rotation.h"
#include "platform/core/scene.h"
#include "platform/data/asset_store.h"
#include "platform/data/json_document.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/data/template.h"
#include "platform/path/path.h"
#include "platform/prefs/atomic_file.h"
#include "platform/render/material_asset.h"
#include "platform/ui/world_label.h"
#include "tools/level_tool/content_file.h"
#include "tools/level_tool/json_text.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using platform::Json;

// A number as the loader reads it back to the same float: shortest form, no negative zero.
std::string Number(float value) { return fmt::format("{}", value + 0.0f); }

std::string Vector(const platform::Vec3& v) {
  return fmt::format("[{}, {}, {}]", Number(v.x), Number(v.y), Number(v.z));
}

std::string ColorText(const platform::Color& c) {
  return fmt::format("[{}, {}, {}, {}]", Number(c.r), Number(c.g), Number(c.b), Number(c.a));
}

// The JSON library adds the quotes and the escapes, so a name that holds a quote mark stays one
// string.
std::string Quoted(const std::string& text) { return Json(text).dump(); }

// Degrees rounded to 1/10000, so that a rotation that went through a quaternion is written as the
// designer would write it (90, not 89.99999).
std::string Degrees(const platform::Quat& rotation) {
  platform::Vec3 degrees = platform::EulerAngles(rotation);
  for (int i = 0; i < 3; ++i) {
    float d = std::round(degrees[i] * 10000.0f) / 10000.0f;
    // Rounding can reach a full turn: 359.99997 becomes 360 and is written as 0.
    if (d >= 360.0f) d -= 360.0f;
    degrees[i] = d;
  }
  return Vector(degrees);
}

// For a unit quaternion, w of 1 and of -1 both mean no turn, hence the inner abs.
bool IsIdentity(const platform::Quat& q) { return std::abs(std::abs(q.w) - 1.0f) < 1e-6f; }

// Local values, as the entries are nested in the file the way the objects are. The rotation is
// left out when there is none.
std::string TransformText(const platform::Transform& transform) {
  std::string text = "{\"position\": " + Vector(transform.LocalPosition());
  if (!IsIdentity(transform.LocalRotation())) {
    text += ", \"rotation\": " + Degrees(transform.LocalRotation());
  }
  return text + ", \"scale\": " + Vector(transform.LocalScale()) + "}";
}

std::optional<std::string> ReadText(const fs::path& path) {
  // Binary, so that offsets into the text are those of the file's bytes and its line ends are
  // written back unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The JSON pointers of every inline object of the file that carries a component of `type`.
void FindComponents(const Json& object, std::string& pointer, const std::string& type,
                    std::vector<std::string>& found) {
  // `pointer` is one buffer shared by the whole walk: each child appends its step and the resize
  // cuts it off again, so it leaves as it came. An object that places a template has its own
  // components passed over, but the children written under it are still searched.
  if (!object.is_object()) return;
  if (!object.contains("template") && object.contains("components") &&
      object["components"].is_array()) {
    for (const Json& component : object["components"]) {
      if (component.is_object() && component.value("type", "") == type) found.push_back(pointer);
    }
  }
  if (!object.contains("children") || !object["children"].is_array()) return;
  const std::size_t length = pointer.size();
  for (std::size_t i = 0; i < object["children"].size(); ++i) {
    pointer += fmt::format("/children/{}", i);
    FindComponents(object["children"][i], pointer, type, found);
    pointer.resize(length);
  }
}

// How many of an object's children came from its template (none for an inline object): the file's
// own children follow them.
std::size_t TemplateChildren(const platform::Object& object, const Json& json) {
  // If the built object has 5 children and the file lists 2, the first 3 came from the template.
  // That holds only while the built tree still matches the file, so not for the stage holder after
  // Generate. The test `all >= own` keeps the unsigned difference from wrapping.
  const std::size_t own = json.contains("children") ? json["children"].size() : 0;
  const std::size_t all = object.GetTransform().ChildCount();
  return json.contains("template") && all >= own ? all - own : 0;
}

// The object the file describes at `pointer` ("/children/2/children/0"), in the built level.
platform::Object* ObjectAt(platform::Object& root, const Json& rootJson,
                           const std::string& pointer) {
  // Walks the built tree and the JSON side by side, one "/children/N" step at a time. Any other
  // kind of step, or a child that was not built, gives null.
  platform::Object* object = &root;
  const Json* json = &rootJson;
  std::size_t at = 0;
  while (at < pointer.size()) {
    const std::string prefix = "/children/";
    if (pointer.compare(at, prefix.size(), prefix) != 0) return nullptr;
    at += prefix.size();
    const std::size_t end = pointer.find('/', at);
    const std::size_t index = std::stoul(pointer.substr(at, end - at));
    at = end == std::string::npos ? pointer.size() : end;
    // The file's child 1 under an object with 3 template children is the built child 4.
    const std::size_t child = TemplateChildren(*object, *json) + index;
    if (child >= object->GetTransform().ChildCount()) return nullptr;
    object = &object->GetTransform().Child(child).Owner();
    json = &(*json)["children"][index];
  }
  return object;
}

// Where the file describes `target` (a descendant of `root` or root itself), or nothing when it
// comes from a placed template rather than from the file.
std::optional<std::string> PointerOf(const platform::Object& target, platform::Object& root,
                                     const Json& rootJson) {
  // Climbs from the target to the root noting each position among the siblings, then walks back
  // down with the JSON beside it to turn positions into the file's indices. Position 3 under an
  // object with 2 template children becomes "/children/1".
  std::vector<std::size_t> indices;
  for (const platform::Transform* t = &target.GetTransform(); t != &root.GetTransform();
       t = t->Parent()) {
    const platform::Transform* parent = t->Parent();
    // The top of the scene was reached without passing the root, so the target is not part of this
    // level.
    if (!parent) return std::nullopt;
    const auto& siblings = parent->Children();
    indices.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), t) -
                                               siblings.begin()));
  }
  std::string pointer;
  const platform::Object* object = &root;
  const Json* json = &rootJson;
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    const std::size_t fromTemplate = TemplateChildren(*object, *json);
    // A position among the template's children has no text in this file that could be edited.
    if (*it < fromTemplate || !json->contains("children")) return std::nullopt;
    const std::size_t index = *it - fromTemplate;
    pointer += fmt::format("/children/{}", index);
    object = &object->GetTransform().Child(*it).Owner();
    json = &(*json)["children"][index];
  }
  return pointer;
}

// Looks at the root object only; a component on a child of the template does not count.
bool HasRootComponent(const platform::Template& prefab, std::string_view type) {
  for (const auto& component : prefab.Root().EffectiveComponents()) {
    if (component.type && component.type->name == type) return true;
  }
  return false;
}

// The path from `root` down to `target` by child names, "" for root itself.
std::string NamePath(const platform::Object& target, const platform::Object& root) {
  // Collected from the target upwards and joined in reverse. The root's own name is not part of
  // the path, which suits the "object" of an override.
  std::vector<std::string_view> names;
  for (const platform::Object* o = &target; o && o != &root; o = o->Parent()) {
    names.push_back(o->Name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += *it;
  }
  return path;
}

// A value of the file replaced in place, or added as a new member of its object.
void SetMember(const JsonTextIndex& index, const std::string& object, const std::string& key,
               const std::string& value, std::vector<TextEdit>& edits) {
  std::string pointer = object;
  platform::AppendPointerKey(pointer, key);
  // An existing value is replaced from its first to its last character, leaving the key and the
  // text around it alone.
  if (const auto span = index.Value(pointer)) {
    edits.push_back({span->begin, span->end, value});
    return;
  }
  // A new member is an edit of zero length. It brings its own leading comma unless the object is
  // empty. If the object offers no insert point, no edit is made.
  const auto insert = index.MemberInsertPoint(object);
  if (!insert) return;
  edits.push_back(
      {insert->offset, insert->offset, (insert->empty ? "" : ", ") + Quoted(key) + ": " + value});
}

struct Generated {
  std::string stages;  // the stage holder's new children list
  std::string points;  // the finish path's new points list
};

}  // namespace

// Every failure returns before the file is written. `errors` gathers problems that have a place in
// the content, `fatal` holds a single reason that ends the work, and `changed` is set only after a
// successful write.
GenerateFinishReport GenerateFinish(const GenerateFinishOptions& options) {
  GenerateFinishReport report;
  // The argument as typed, for failures that come before the file's display name is known.
  report.file = options.file;
  std::string error;
  std::optional<platform::ContentPaths> paths =
      platform::ContentPaths::Find(options.content, error);
  if (!paths) {
    report.fatal = error;
    return report;
  }
  const std::optional<std::string> name = ArgumentAssetName(paths->Root(), options.file);
  if (!name) {
    report.fatal =
        options.file + ": not inside the content folder " + paths->Display(paths->Root());
    return report;
  }
  const fs::path file = paths->Root() / (*name + ".json");
  report.file = paths->Display(file);

  platform::Registry registry;
  game::RegisterAllTypes(registry);
  platform::AssetStore assets(*paths, registry);
  report.errors.Append(platform::CheckScene(assets));
  const platform::Template* level = assets.LoadTemplate(*name, report.errors);
  if (!report.errors.Empty() || !level) return report;

  // Read again as plain text, because the edits need the original characters. The document parsed
  // from it gives values and places for errors, the index gives the offsets of those values.
  const std::optional<std::string> text = ReadText(file);
  if (!text) {
    report.fatal = report.file + ": cannot be read";
    return report;
  }
  platform::JsonDocument document =
      platform::JsonDocument::Parse(*text, report.file, report.errors);
  std::optional<JsonTextIndex> index = JsonTextIndex::Build(*text, error);
  // Checked before the index, so that a syntax error is reported with the document's own message.
  if (!report.errors.Empty()) return report;
  if (!index) {
    report.fatal = report.file + ": " + error;
    return report;
  }
  const Json& rootJson = document.Root();

  std::vector<std::string> finishes;
  std::string pointer;
  FindComponents(rootJson, pointer, "Finish", finishes);
  if (finishes.empty()) {
    report.errors.Add(document.Error(
        "",
        "no object written in this file has a Finish component (a finish inside a placed "
        "template cannot be generated here)"));
    return report;
  }
  if (finishes.size() > 1) {
    report.errors.Add(
        document.Error(finishes[1], "a level has one finish; the first one is at " + finishes[0]));
    return report;
  }
  // The component's position is needed so that field errors can point to the line of the component
  // and not just to its object.
  std::size_t finishComponent = 0;
  const Json& finishJson = rootJson.at(Json::json_pointer(finishes[0]));
  for (std::size_t i = 0; i < finishJson["components"].size(); ++i) {
    if (finishJson["components"][i].value("type", "") == "Finish") finishComponent = i;
  }
  const std::string finishPointer = fmt::format("{}/components/{}", finishes[0], finishComponent);

  // The level is built under an inactive object: nothing in it starts, as in an editor.
  platform::Scene scene;
  // Layers go in before the objects are built; LayerName later turns a block's layer back into the
  // name to write.
  for (const std::string& layer : assets.Layers()) scene.AddLayer(layer);
  platform::Object& design = scene.CreateObject("Design");
  design.SetActive(false);
  platform::Object& root =
      platform::Instantiate(*level, scene, &design.GetTransform(), &report.errors);
  if (!report.errors.Empty()) return report;
  // Goes by position, not by name, so objects that share a name cannot be mixed up.
  platform::Object* finishObject = ObjectAt(root, rootJson, finishes[0]);
  game::Finish* finish = finishObject ? finishObject->GetComponent<game::Finish>() : nullptr;
  if (!finish) {
    report.fatal = report.file + ": the finish at " + finishes[0] + " was not built";
    return report;
  }

  const auto fieldError = [&](const char* field, const std::string& message) {
    report.errors.Add(document.Error(finishPointer + "/" + field, message));
  };
  // All four are tested before returning, so one run lists each field still to be set. The code
  // below dereferences them without further tests.
  if (!finish->StageHolder()) fieldError("_stageHolder", "needs the object that holds the stages");
  if (!finish->Spline()) fieldError("_spline", "needs the finish path");
  if (!finish->StagePrefab()) fieldError("_stagePrefab", "needs the stage block's template");
  if (!finish->NumPrefab()) fieldError("_numPrefab", "needs the stage label's template");
  if (!report.errors.Empty()) return report;
  const platform::Template& stagePrefab = *finish->StagePrefab();
  const platform::Template& numPrefab = *finish->NumPrefab();
  for (const char* needed : {"MeshRenderer", "BoxCollider"}) {
    if (!HasRootComponent(stagePrefab, needed)) {
      fieldError("_stagePrefab", stagePrefab.AssetName() + " has no " + needed +
                                     " on its root object: every stage block needs one");
    }
  }
  // Being built is not enough for the holder and the path: both must also have a place in this
  // file, as that is where the result goes.
  const std::optional<std::string> holderPointer =
      PointerOf(finish->StageHolder()->Owner(), root, rootJson);
  if (!holderPointer) {
    fieldError("_stageHolder",
               "the stage holder must be written in this file, not come from a "
               "placed template");
  }
  const platform::Object& splineObject = finish->Spline()->Owner();
  // Starts as the pointer to the path's object and is narrowed to its first Path component,
  // "/children/4" becoming "/children/4/components/1". It is emptied if the object places a
  // template or lists no Path.
  std::optional<std::string> splinePointer = PointerOf(splineObject, root, rootJson);
  if (splinePointer) {
    const Json& splineJson = rootJson.at(Json::json_pointer(*splinePointer));
    std::optional<std::size_t> pathComponent;
    if (!splineJson.contains("template") && splineJson.contains("components")) {
      for (std::size_t i = 0; i < splineJson["components"].size() && !pathComponent; ++i) {
        if (splineJson["components"][i].value("type", "") == "Path") pathComponent = i;
      }
    }
    splinePointer = pathComponent ? std::optional<std::string>(*splinePointer + "/components/" +
                                                               std::to_string(*pathComponent))
                                  : std::nullopt;
  }
  if (!splinePointer) {
    fieldError("_spline",
               "the finish path must be a Path written in this file, not come from a "
               "placed template");
  }
  if (!report.errors.Empty()) return report;

  // The holder's hand-made children (the closing block) stay, after the stages; the stages made
  // last time are instances of the stage template named "Stage …".
  const Json& holderJson = rootJson.at(Json::json_pointer(*holderPointer));
  std::vector<std::string> kept;
  if (holderJson.contains("children")) {
    for (std::size_t i = 0; i < holderJson["children"].size(); ++i) {
      const Json& child = holderJson["children"][i];
      // A child counts as generated only if it places a template, so an inline object named "Stage
      // 3" is kept. Going by the name as well catches stages made from another template before the
      // field was changed.
      const bool generated =
          child.contains("template") && (child.value("template", "") == stagePrefab.AssetName() ||
                                         child.value("name", "").starts_with("Stage "));
      if (generated) continue;
      const auto span = index->Value(fmt::format("{}/children/{}", *holderPointer, i));
      if (!span) continue;
      // The comment written just before a kept child stays with it.
      const std::string siblings = *holderPointer + "/children";
      // The text between the list's opening bracket, or the end of the previous sibling, and this
      // child: commas, blanks and any comments.
      const std::size_t gapStart = i == 0
                                       ? index->Value(siblings)->begin + 1
                                       : index->Value(fmt::format("{}/{}", siblings, i - 1))->end;
      const std::string_view gap = std::string_view(*text).substr(gapStart, span->begin - gapStart);
      // find gives npos, the largest value, when nothing matches, so min picks whichever comment
      // starts first. With none in the gap, the kept text starts at the child itself.
      const std::size_t comment = std::min(gap.find("//"), gap.find("/*"));
      const std::size_t from = comment == std::string_view::npos ? span->begin : gapStart + comment;
      kept.emplace_back(text->substr(from, span->end - from));
    }
  }
  // Only a note: the stages are generated all the same.
  if (kept.size() != 1) {
    report.notes.push_back(fmt::format(
        "{}: the stage holder keeps {} hand-made children; the game expects one closing block "
        "after the stages",
        report.file, kept.size()));
  }

  // From here on each child of the built holder is taken for a stage. The hand-made ones live on
  // as the text in `kept`, and the pointers found above are used only on the JSON and its text.
  finish->Generate();
  platform::Transform& holder = *finish->StageHolder();
  report.stages = static_cast<int>(holder.ChildCount());

  std::string holderChildrenKey = *holderPointer;
  platform::AppendPointerKey(holderChildrenKey, "children");
  const auto holderSpan = index->Value(holderChildrenKey);
  // New lines take the indentation of the line where the old list begins, or of the holder itself
  // if it had no list.
  const std::string outer = IndentOfLine(
      *text, holderSpan ? holderSpan->begin
                        : index->Value(*holderPointer).value_or(JsonTextIndex::Span{}).begin);
  const std::string inner = outer + "  ";
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < holder.ChildCount(); ++i) {
    platform::Object& block = holder.Child(i).Owner();
    const std::string number = std::to_string(i + 1);
    // Each entry is written as a placed template with its differences, not as a full object.
    // Numbers in the names start at 1, and the "Stage " prefix is what the next run recognises.
    std::string entry = fmt::format(
        "{{\"template\": {}, \"name\": {}, \"layer\": {},\n{} \"transform\": {}",
        Quoted(stagePrefab.AssetName()), Quoted(fmt::format("Stage {}", number)),
        Quoted(scene.LayerName(block.Layer())), inner, TransformText(block.GetTransform()));
    // Top before bottom, as their order in the list is the order in the override. A material that
    // is not set is skipped, and with neither set no override is written.
    std::vector<std::string> materials;
    for (const platform::MaterialAsset* asset : {finish->TopMaterial(), finish->BottomMaterial()}) {
      if (asset) materials.push_back(Quoted(asset->AssetName()));
    }
    if (!materials.empty()) {
      entry += fmt::format(
          ",\n{0} \"overrides\": [{{\"object\": \"\", \"type\": \"MeshRenderer\",\n{0}"
          "                \"materials\": [{1}]}}]",
          inner, fmt::join(materials, ", "));
    }
    // The label is the block's last child: the ones before it come with the stage template.
    const platform::Transform& labelTransform =
        holder.Child(i).Child(holder.Child(i).ChildCount() - 1);
    const platform::Object& label = labelTransform.Owner();
    entry += fmt::format(
        ",\n{0} \"children\": [\n{0}   {{\"template\": {1}, \"name\": {2},\n{0}    \"transform\": "
        "{3}",
        inner, Quoted(numPrefab.AssetName()), Quoted(fmt::format("Label {}", number)),
        TransformText(labelTransform));
    // Text and colour are read from the generated label. The override names the object by its path
    // inside the label's template, "" if the text sits on the label itself.
    if (const platform::WorldLabel* text =
            label.GetComponentInChildren<platform::WorldLabel>(true)) {
      entry += fmt::format(
          ",\n{0}    \"overrides\": [{{\"object\": {1}, \"type\": \"WorldLabel\", \"text\": {2},"
          "\n{0}                   \"color\": {3}}}]",
          inner, Quoted(NamePath(text->Owner(), label)), Quoted(text->Text()),
          ColorText(text->GetColor()));
    } else if (i == 0) {
      fieldError("_numPrefab", numPrefab.AssetName() + " has no WorldLabel for the stage number");
    }
    // Closes the label, the list of children and the stage, in that order.
    entries.push_back(entry + "}]}");
  }
  // Kept children follow as they were in the file, after the last stage.
  for (const std::string& closing : kept) entries.push_back(closing);
  // Catches the label error from the loop, before any text is put together for the file.
  if (!report.errors.Empty()) return report;

  Generated generated;
  generated.stages = "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // JSON allows no comma after the last entry.
    generated.stages += inner + entries[i] + (i + 1 < entries.size() ? ",\n" : "\n");
  }
  generated.stages += outer + "]";

  std::string pointsKey = *splinePointer;
  platform::AppendPointerKey(pointsKey, "points");
  const auto pointsSpan = index->Value(pointsKey);
  const std::string pointsOuter =
      IndentOfLine(*text, pointsSpan ? pointsSpan->begin : index->Value(*splinePointer)->begin);
  generated.points = "[\n";
  // Read after Generate, so these are the new points, in the path's local space.
  const std::vector<platform::ControlPoint>& points = finish->Spline()->LocalPoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const platform::ControlPoint& p = points[i];
    generated.points +=
        fmt::format("{}  {{\"position\": {}, \"normal\": {}, \"size\": {}, \"color\": {}}}{}\n",
                    pointsOuter, Vector(p.position), Vector(p.normal), Number(p.size),
                    ColorText(p.color), i + 1 < points.size() ? "," : "");
  }
  generated.points += pointsOuter + "]";

  std::vector<TextEdit> edits;
  // Both edits carry offsets into the original text, so they are applied together; applying one
  // first would shift the place of the other.
  SetMember(*index, *holderPointer, "children", generated.stages, edits);
  SetMember(*index, *splinePointer, "points", generated.points, edits);
  const std::string written = ApplyEdits(*text, std::move(edits));
  // When the result is identical the file is not touched and `changed` stays false.
  if (written == *text) return report;
  // An empty string means success; otherwise it is the reason to report.
  const std::string failure = platform::WriteFileAtomically(file, written);
  if (!failure.empty()) {
    report.fatal = report.file + ": " + failure;
    return report;
  }
  report.changed = true;
  return report;
}

}  // namespace tools
