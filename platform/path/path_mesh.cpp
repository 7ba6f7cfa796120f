/*
 * Holds the settings of a swept mesh and rebuilds it only when read. Setters raise the settings
 * version; BuildInto() compares it, the path and its version, and this object's matrix with the
 * caller's stamp. Mesh() does the same with the component's own mesh and stamp.
 */
#include "platform/path/path_mesh.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {

// The flag tells "never set" from "set to null": after SetPath(nullptr) the path on this object is
// not used.
Path* PathMesh::GetPath() const { return _pathSet ? _path.Get() : GetComponent<Path>(); }

void PathMesh::SetPath(Path* path) {
  _path = path;
  _pathSet = true;
  Changed();
}

void PathMesh::SetDesc(const PathMeshDesc& desc) {
  if (desc.profile == PathMeshProfile::Custom && desc.customProfile.size() < 2) {
    LogError("path.mesh.bad_profile",
             "path mesh on '{}': a custom profile needs at least 2 points, it has {}; the mesh "
             "stays empty",
             Owner().Name(), desc.customProfile.size());
  }
  // Stored even after the error above; the builder makes no vertices from fewer than 2 profile
  // points.
  _desc = desc;
  Changed();
}

PathMeshChannel* PathMesh::EditChannel(int channel) {
  if (channel < 0 || channel > 1) {
    LogError("path.mesh.bad_channel", "path mesh on '{}': no channel {} (channels are 0 and 1)",
             Owner().Name(), channel);
    return nullptr;
  }
  return &_desc.channels[static_cast<std::size_t>(channel)];
}

const PathMeshChannel& PathMesh::Channel(int channel) const {
  return _desc.channels[channel == 1 ? 1 : 0];
}

// Setting what is already there (the body sets its border every frame) is no change.
template <class T>
void PathMesh::Assign(T& field, T value) {
  if (field == value) return;
  field = value;
  Changed();
}

void PathMesh::SetClipFrom(int channel, float fraction) {
  if (auto* c = EditChannel(channel)) Assign(c->clipFrom, fraction);
}
void PathMesh::SetClipTo(int channel, float fraction) {
  if (auto* c = EditChannel(channel)) Assign(c->clipTo, fraction);
}
void PathMesh::SetClipRange(int channel, float from, float to) {
  if (auto* c = EditChannel(channel)) {
    // Two changes may raise the version twice, but the next read still builds once.
    Assign(c->clipFrom, from);
    Assign(c->clipTo, to);
  }
}
void PathMesh::SetMaterialIndex(int channel, int materialIndex) {
  if (auto* c = EditChannel(channel)) Assign(c->materialIndex, materialIndex);
}
void PathMesh::SetChannelEnabled(int channel, bool enabled) {
  if (auto* c = EditChannel(channel)) Assign(c->enabled, enabled);
}

bool PathMesh::BuildInto(MeshData& out, BuildStamp& stamp) const {
  const Path* path = GetPath();
  const Mat4 worldToLocal = GetTransform().WorldToLocal();
  const std::uint64_t pathVersion = path ? path->Version() : 0;
  // The pointer is compared as well because two paths can have equal version numbers.
  if (stamp.settingsVersion == _settingsVersion && stamp.path == path &&
      stamp.pathVersion == pathVersion && stamp.worldToLocal == worldToLocal) {
    return false;
  }
  if (path) {
    BuildPathMesh(path->Curve(), _desc, worldToLocal, out, stamp.layout);
  } else {
    out.Clear();
    // The builder keeps old indices when the layout matches, so the layout must be reset along
    // with the mesh. For the same reason a stamp must stay with its own mesh data.
    stamp.layout = {};
  }
  stamp.path = path;
  stamp.pathVersion = pathVersion;
  stamp.settingsVersion = _settingsVersion;
  stamp.worldToLocal = worldToLocal;
  return true;
}

const MeshData& PathMesh::Mesh() const {
  // Builds into mesh data kept elsewhere do not count towards this version.
  if (BuildInto(_mesh, _stamp)) ++_meshVersion;
  return _mesh;
}

std::uint64_t PathMesh::MeshVersion() const {
  Mesh();
  return _meshVersion;
}

}  // namespace platform
