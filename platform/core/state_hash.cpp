/*
 * Walks a scene's trees, parent before children, and feeds each object's state into one running
 * hash in which the order of the values counts too.
 */
#include "platform/core/state_hash.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

constexpr std::uint64_t FNV_PRIME = 0x100000001b3ULL;

void AddTree(const Transform& transform, StateHash& hash) {
  const Object& owner = transform.Owner();
  hash.Add(owner.Name());
  hash.Add(std::uint64_t{owner.ActiveSelf()});
  hash.Add(transform.LocalPosition());
  hash.Add(transform.LocalRotation());
  hash.Add(transform.LocalScale());
  // The child count goes in before the children so that shape counts: A holding B and C gives 2,
  // 0, 0, while A holding B holding C gives 1, 1, 0.
  hash.Add(std::uint64_t{transform.Children().size()});
  for (const Transform* child : transform.Children()) AddTree(*child, hash);
}

}  // namespace

void StateHash::AddBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    _value ^= bytes[i];
    _value *= FNV_PRIME;
  }
}

void AddSceneTransforms(const Scene& scene, StateHash& hash) {
  hash.Add(std::uint64_t{scene.RootTransforms().size()});
  for (const Transform* root : scene.RootTransforms()) AddTree(*root, hash);
}

}  // namespace platform
