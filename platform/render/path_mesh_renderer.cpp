/*
 * Fills one mesh per component from the path mesh beside it, either when the component is enabled
 * or through RefreshAll, which reaches only the components registered at that time.
 */
#include "platform/render/path_mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform {

bool PathMeshRenderer::Refresh() {
  if (!_pathMesh) _pathMesh = Owner().GetComponent<PathMesh>();
  if (!_renderer) _renderer = Owner().GetComponent<MeshRenderer>();
  if (!_pathMesh || !_renderer) {
    if (!_warned) {
      LogWarning("render.path_mesh_renderer.missing",
                 "path mesh renderer on \"{}\" needs a {} on the same object; drawing nothing",
                 Owner().Name(), _pathMesh ? "MeshRenderer" : "PathMesh");
      _warned = true;
    }
    return false;
  }
  if (!_mesh) _mesh = std::make_shared<Mesh>();
  // Checked on each refresh, so a mesh that other code sets on the renderer lasts only until the
  // next one.
  if (_renderer->GetMesh() != _mesh) _renderer->SetMesh(_mesh);
  // `_stamp` carries over between calls, and the mesh is marked changed only after a build that
  // returns true.
  if (!_pathMesh->BuildInto(_mesh->EditData(), _stamp)) return false;
  _mesh->MarkChanged();
  return true;
}

void PathMeshRenderer::OnEnabled() {
  GetScene().System<PathMeshRenderers>().Register(*this);
  Refresh();
}

void PathMeshRenderer::OnDisabled() { GetScene().System<PathMeshRenderers>().Unregister(*this); }

void PathMeshRenderers::RefreshAll() {
  // Index loop: a refresh never adds renderers, but stay safe if one does.
  for (std::size_t i = 0; i < _renderers.size(); ++i) _renderers[i]->Refresh();
}

}  // namespace platform
