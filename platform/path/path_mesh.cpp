#include "platform/path/path_mesh.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {

Path* PathMesh::GetPath() const { return _pathSet ? _path.Get() : GetComponent<Path>(); }

void PathMesh::SetPath(Path* path) {
  _path = path;
  _pathSet = true;
  _descChanged = true;
}

void PathMesh::SetDesc(const PathMeshDesc& desc) {
  if (desc.profile == PathMeshProfile::Custom && desc.customProfile.size() < 2) {
    LogError("path.mesh.bad_profile",
             "path mesh on '{}': a custom profile needs at least 2 points, it has {}; the mesh "
             "stays empty",
             Owner().Name(), desc.customProfile.size());
  }
  _desc = desc;
  _descChanged = true;
}

PathMeshChannel* PathMesh::EditChannel(int channel) {
  if (channel < 0 || channel > 1) {
    LogError("path.mesh.bad_channel", "path mesh on '{}': no channel {} (channels are 0 and 1)",
             Owner().Name(), channel);
    return nullptr;
  }
  _descChanged = true;
  return &_desc.channels[static_cast<std::size_t>(channel)];
}

const PathMeshChannel& PathMesh::Channel(int channel) const {
  return _desc.channels[channel == 1 ? 1 : 0];
}

void PathMesh::SetClipFrom(int channel, float fraction) {
  if (auto* c = EditChannel(channel)) c->clipFrom = fraction;
}
void PathMesh::SetClipTo(int channel, float fraction) {
  if (auto* c = EditChannel(channel)) c->clipTo = fraction;
}
void PathMesh::SetClipRange(int channel, float from, float to) {
  if (auto* c = EditChannel(channel)) {
    c->clipFrom = from;
    c->clipTo = to;
  }
}
void PathMesh::SetMaterialIndex(int channel, int materialIndex) {
  if (auto* c = EditChannel(channel)) c->materialIndex = materialIndex;
}
void PathMesh::SetChannelEnabled(int channel, bool enabled) {
  if (auto* c = EditChannel(channel)) c->enabled = enabled;
}

void PathMesh::Refresh() const {
  const Path* path = GetPath();
  const Mat4 worldToLocal = GetTransform().WorldToLocal();
  const std::uint64_t pathVersion = path ? path->Version() : 0;
  if (_built && !_descChanged && path == _builtPath && pathVersion == _builtPathVersion &&
      worldToLocal == _builtWorldToLocal) {
    return;
  }
  if (path) {
    BuildPathMesh(path->Curve(), _desc, worldToLocal, _mesh, _layout);
  } else {
    _mesh.Clear();
    _layout = {};
  }
  _descChanged = false;
  _builtPath = path;
  _builtPathVersion = pathVersion;
  _builtWorldToLocal = worldToLocal;
  _built = true;
  ++_meshVersion;
}

const MeshData& PathMesh::Mesh() const {
  Refresh();
  return _mesh;
}

std::uint64_t PathMesh::MeshVersion() const {
  Refresh();
  return _meshVersion;
}

}  // namespace platform
