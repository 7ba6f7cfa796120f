#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/mesh_data.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh_builder.h"

namespace platform {

class Registry;
void RegisterPathTypes(Registry& registry);

// A mesh swept along a path: a tube (or a ribbon, or a custom cross-section) with the points'
// sizes and colours, in two channels that are each clipped to a stretch of the path and drawn
// with their own material index.
//
// The mesh is in this object's local space, ready for a renderer on the same object. It is
// rebuilt when read after the path, this object's pose or the settings changed; the rebuild
// reuses its buffers, so once they have grown it allocates nothing.
class PathMesh : public Component {
 public:
  // The path to sweep; until one is set, the path on this object.
  Path* GetPath() const;
  void SetPath(Path* path);

  const PathMeshDesc& Desc() const { return _desc; }
  void SetDesc(const PathMeshDesc& desc);

  // Channel 0 and 1; other indices are ignored (and logged).
  const PathMeshChannel& Channel(int channel) const;
  void SetClipFrom(int channel, float fraction);
  void SetClipTo(int channel, float fraction);
  void SetClipRange(int channel, float from, float to);
  void SetMaterialIndex(int channel, int materialIndex);
  void SetChannelEnabled(int channel, bool enabled);

  // The mesh, brought up to date first. Valid until the next change.
  const MeshData& Mesh() const;
  // Grows by one at every rebuild, so a renderer knows when to upload again.
  std::uint64_t MeshVersion() const;

  // What a mesh built from this component was built from.
  struct BuildStamp {
    PathMeshLayout layout;
    const Path* path = nullptr;
    std::uint64_t pathVersion = 0;
    std::uint64_t settingsVersion = 0;
    Mat4 worldToLocal{0.0f};
  };
  // Builds into mesh data kept elsewhere (a renderer's own mesh, to spare a copy), if the path,
  // this object's pose or the settings changed since the build that `stamp` records. Returns
  // whether it built. Like Mesh(), reuses the buffers of `out`.
  bool BuildInto(MeshData& out, BuildStamp& stamp) const;

 private:
  friend void RegisterPathTypes(Registry& registry);

  PathMeshChannel* EditChannel(int channel);
  template <class T>
  void Assign(T& field, T value);
  void Changed() { ++_settingsVersion; }

  Ref<Path> _path;
  bool _pathSet = false;
  PathMeshDesc _desc;
  // Starts at 1 so that a fresh stamp (0) is always stale.
  std::uint64_t _settingsVersion = 1;

  mutable MeshData _mesh;
  mutable BuildStamp _stamp;
  mutable std::uint64_t _meshVersion = 0;
};

}  // namespace platform
