#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/life.h"
#include "platform/core/mesh_data.h"
#include "platform/path/path.h"
#include "platform/path/path_mesh_builder.h"

namespace platform {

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

 private:
  PathMeshChannel* EditChannel(int channel);
  void Refresh() const;

  Ref<Path> _path;
  bool _pathSet = false;
  PathMeshDesc _desc;
  mutable bool _descChanged = true;

  mutable MeshData _mesh;
  mutable PathMeshLayout _layout;
  mutable std::uint64_t _meshVersion = 0;
  mutable const Path* _builtPath = nullptr;
  mutable std::uint64_t _builtPathVersion = 0;
  mutable Mat4 _builtWorldToLocal{0.0f};
  mutable bool _built = false;
};

}  // namespace platform
