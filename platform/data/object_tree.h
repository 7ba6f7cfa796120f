#pragma once

// Reading and building object trees, shared by templates and the scene file.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/registry.h"
#include "platform/data/template.h"

namespace platform::tree {

// Deeper trees are refused rather than read (the reader recurses once per level).
inline constexpr int MAX_TREE_DEPTH = 64;

// Reads one object (or nested template instance) at `pointer`. `extraKeys` are keys the caller
// handles itself (a template file's "format" and "version").
bool ReadObject(const Json& value, std::string& pointer, DecodeContext& ctx, ObjectDesc& out,
                std::initializer_list<std::string_view> extraKeys = {}, int depth = 0);

// Checks every reference noted in `ctx` against the trees read: the object must exist and hold
// the named component type. With one root, paths start below it; with `rootsByName`, a path's
// first name is a root's.
void CheckReferences(DecodeContext& ctx, const std::vector<const ObjectDesc*>& roots,
                     bool rootsByName);

// What building a tree leaves to do once all of its objects exist.
struct BuildState {
  std::vector<std::pair<void*, const DecodedFields*>> pending;
  const Registry& registry;
  ErrorList* errors;
};

// Creates the objects and components of `desc` (inside the caller's batch); fields are written
// by ApplyPending once the whole tree is there.
Object& Build(const ObjectDesc& desc, Scene& scene, Transform* parent, BuildState& state);
void ApplyPending(BuildState& state, ApplyContext& ctx);

}  // namespace platform::tree
