/*
 * Loads a template file into an ObjectDesc tree and builds copies of that tree in a scene. Loading
 * decodes the file once into the Template, and Instantiate only reads from it. A nested instance
 * points to another Template, and the Effective lookups follow such pointers until they reach a
 * plain description.
 */
#include "platform/data/template.h"

#include <nlohmann/json.hpp>

#include "platform/data/asset_store.h"
#include "platform/data/object_tree.h"

namespace platform {

const std::string& ObjectDesc::EffectiveName() const {
  static const std::string DEFAULT_NAME = "Object";
  if (name) return *name;
  if (nested) return nested->Root().EffectiveName();
  return DEFAULT_NAME;
}

const std::vector<ObjectDesc>& ObjectDesc::EffectiveChildren() const {
  // On a nested instance this is the template's list alone, without the children added on the
  // instance.
  return nested ? nested->Root().EffectiveChildren() : children;
}

const std::vector<ObjectDesc::ComponentDesc>& ObjectDesc::EffectiveComponents() const {
  return nested ? nested->Root().EffectiveComponents() : components;
}

Object& Instantiate(const Template& source, Scene& scene, Transform* parent, ErrorList* errors) {
  Scene::Batch batch(scene);
  tree::BuildState state{{}, source.GetRegistry(), errors};
  Object& root = tree::Build(source.Root(), scene, parent, state);
  ApplyContext ctx(root, source.GetRegistry(), errors);
  // Needs the finished tree, and must run before `batch` goes out of scope.
  tree::ApplyPending(state, ctx);
  return root;
}

std::unique_ptr<Asset> LoadTemplateAsset(AssetLoadContext& ctx) {
  if (!AssetStore::CheckHeader(ctx.doc, AssetStore::TEMPLATE_FORMAT, 1, ctx.errors)) {
    return nullptr;
  }
  auto loaded = std::make_unique<Template>();
  loaded->_file = ctx.doc.File();
  loaded->_registry = &ctx.store.GetRegistry();
  DecodeContext decode(ctx.doc, ctx.errors, ctx.store.GetRegistry(), &ctx.store);
  std::string pointer;
  tree::ReadObject(ctx.doc.Root(), pointer, decode, loaded->_root, {"format", "version"});
  if (!loaded->_root.name && !loaded->_root.nested) {
    // An unnamed template is named after its file.
    const std::size_t slash = ctx.name.rfind('/');
    loaded->_root.name = slash == std::string::npos ? ctx.name : ctx.name.substr(slash + 1);
  }
  // Errors found here are only added to the list; the template is still returned.
  tree::CheckReferences(decode, {&loaded->_root}, false);
  return loaded;
}

}  // namespace platform
